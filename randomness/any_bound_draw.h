#pragma once

#include "randomness/batched_draw.h"

#include <cstdint>
#include <limits>
#include <type_traits>

namespace randomness {

// BatchedDraw's multiply-and-reject for a bound known only at run time:
// the size of the alphabet a character policy leaves, 2 to 94. The same
// choice of how many values a word carries and the same acceptance test,
// with the product and the threshold worked out once for the bound.
//
// Word is uint64_t in the program; narrower words exist so that tests can
// feed every possible word through this same code.
template <class Word>
class AnyBoundDraw {
public:
    static_assert(std::is_unsigned_v<Word>);
    using Wide = typename WideOf<Word>::type;
    static constexpr unsigned word_bits = std::numeric_limits<Word>::digits;
    // The largest bound: the printable ASCII characters but the space.
    static constexpr std::uint32_t k_largest_bound = 94;

    // `below` is 2 to k_largest_bound, and less than the word's range.
    constexpr explicit AnyBoundDraw(std::uint32_t below)
        : m_below(below),
          m_per_word(best_per_word(below)),
          m_product(power(below, m_per_word)),
          m_threshold(remainder_of_word_range(m_product))
    {
    }

    constexpr std::uint32_t below() const { return m_below; }
    constexpr unsigned per_word() const { return m_per_word; }
    constexpr Word product() const { return m_product; }
    constexpr Word threshold() const { return m_threshold; }

    constexpr bool accepts(Word r) const { return static_cast<Word>(static_cast<Wide>(r) * m_product) >= m_threshold; }

    // Takes the next value from an accepted word; state starts as the word.
    constexpr std::uint32_t next(Word& state) const
    {
        const Wide m = static_cast<Wide>(state) * m_below;
        state = static_cast<Word>(m);
        return static_cast<std::uint32_t>(m >> word_bits);
    }

private:
    static constexpr Word remainder_of_word_range(Word p) { return static_cast<Word>((Wide{1} << word_bits) % p); }

    // The k with below^k < 2^W that spends the fewest bits per value,
    // counting rejected words, as BatchedDraw picks it.
    static constexpr unsigned best_per_word(std::uint32_t below)
    {
        unsigned best = 1;
        double best_bits = 1e300;
        Wide p = 1;
        for (unsigned k = 1;; ++k) {
            p *= below;
            if (p > std::numeric_limits<Word>::max()) break;
            const double range = static_cast<double>(Wide{1} << word_bits);
            const double accepted = range - static_cast<double>(remainder_of_word_range(static_cast<Word>(p)));
            const double bits = word_bits * range / accepted / k;
            if (bits < best_bits) {
                best_bits = bits;
                best = k;
            }
        }
        return best;
    }

    static constexpr Word power(std::uint32_t below, unsigned k)
    {
        Word p = 1;
        for (unsigned i = 0; i < k; ++i) p = static_cast<Word>(p * below);
        return p;
    }

    std::uint32_t m_below;
    unsigned m_per_word;
    Word m_product;
    Word m_threshold;
};

} // namespace randomness
