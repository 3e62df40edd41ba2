#pragma once

#include "randomness/batched_draw.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace randomness {

// BatchedDraw's multiply-and-reject for a bound known only at run time:
// the size of the alphabet a character policy leaves, or of a word list,
// anything from 2 up to the word's largest value (and below 2^32). The
// same choice of how many values a word carries and the same acceptance
// test, with the product and the threshold worked out once for the bound.
//
// Word is uint64_t in the program; narrower words exist so that tests can
// feed every possible word through this same code.
template <class Word>
class AnyBoundDraw {
public:
    static_assert(std::is_unsigned_v<Word>);
    using Wide = typename WideOf<Word>::type;
    static constexpr unsigned word_bits = std::numeric_limits<Word>::digits;
    // The largest bound: below the word's range, and a value that fits the
    // 32 bits a draw is given in.
    static constexpr std::uint32_t k_largest_bound =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(std::numeric_limits<Word>::max(), 0xffffffffu));

    // `below` is 2 to k_largest_bound.
    constexpr explicit AnyBoundDraw(std::uint32_t below) : m_below(below), m_shape(batch_shape<Word>(below)) {}

    constexpr std::uint32_t below() const { return m_below; }
    constexpr unsigned per_word() const { return m_shape.per_word; }

    constexpr bool accepts(Word r) const
    {
        return static_cast<Word>(static_cast<Wide>(r) * m_shape.product) >= m_shape.threshold;
    }

    // Takes the next value from an accepted word; state starts as the word.
    constexpr std::uint32_t next(Word& state) const
    {
        const Wide m = static_cast<Wide>(state) * m_below;
        state = static_cast<Word>(m);
        return static_cast<std::uint32_t>(m >> word_bits);
    }

private:
    std::uint32_t m_below;
    BatchShape<Word> m_shape;
};

} // namespace randomness
