#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

namespace randomness {

// Several unbiased draws below one bound from a single random word, after
// Brackett-Rozinsky and Lemire, "Batched ranged random integer generation".
//
// A word r is accepted when (r * P) mod 2^W >= 2^W mod P, where P = Below^k;
// an accepted word then yields the k base-Below digits of floor(r * P / 2^W),
// which are uniform and independent, one multiplication each. k is chosen
// to spend the fewest random bits per value, counting rejected words.
//
// Word is uint64_t in the program; narrower words exist so that tests can
// feed every possible word through this same code.
template <class Word>
struct WideOf;
template <>
struct WideOf<std::uint8_t> {
    using type = std::uint16_t;
};
template <>
struct WideOf<std::uint16_t> {
    using type = std::uint32_t;
};
template <>
struct WideOf<std::uint32_t> {
    using type = std::uint64_t;
};
template <>
struct WideOf<std::uint64_t> {
    // GCC's and clang's 128-bit integer, which ISO C++ lacks.
    __extension__ using type = unsigned __int128;
};

// How words carry draws below one bound: k values a word, the product
// P = below^k, and the threshold 2^W mod P under which a word is rejected.
template <class Word>
struct BatchShape {
    unsigned per_word;
    Word product;
    Word threshold;
};

// The k with below^k < 2^W that spends the fewest random bits per value,
// counting rejected words, for a bound 2 or more that is below 2^W.
template <class Word>
constexpr BatchShape<Word> batch_shape(std::uint32_t below)
{
    using Wide = typename WideOf<Word>::type;
    constexpr unsigned word_bits = std::numeric_limits<Word>::digits;
    const auto remainder_of_word_range = [](Wide p) { return static_cast<Word>((Wide{1} << word_bits) % p); };
    BatchShape<Word> best{1, static_cast<Word>(below), remainder_of_word_range(below)};
    double best_bits = 1e300;
    Wide p = 1;
    for (unsigned k = 1;; ++k) {
        p *= below;
        if (p > std::numeric_limits<Word>::max()) break;
        const double range = static_cast<double>(Wide{1} << word_bits);
        const double accepted = range - static_cast<double>(remainder_of_word_range(p));
        const double bits = word_bits * range / accepted / k;
        if (bits < best_bits) {
            best_bits = bits;
            best = {k, static_cast<Word>(p), remainder_of_word_range(p)};
        }
    }
    return best;
}

template <class Word, std::uint32_t Below>
struct BatchedDraw {
    static_assert(std::is_unsigned_v<Word>);
    static_assert(Below >= 2 && Below <= std::numeric_limits<Word>::max());
    using Wide = typename WideOf<Word>::type;
    static constexpr unsigned word_bits = std::numeric_limits<Word>::digits;

    static constexpr BatchShape<Word> shape = batch_shape<Word>(Below);
    static constexpr unsigned per_word = shape.per_word;
    static constexpr Word product = shape.product;
    static constexpr Word threshold = shape.threshold;

    static constexpr bool accepts(Word r) { return static_cast<Word>(static_cast<Wide>(r) * product) >= threshold; }

    // Takes the next value from an accepted word; state starts as the word.
    static constexpr std::uint32_t next(Word& state)
    {
        const Wide m = static_cast<Wide>(state) * Below;
        state = static_cast<Word>(m);
        return static_cast<std::uint32_t>(m >> word_bits);
    }

    // Takes the next two values with one multiplication, as
    // Below * first + second: the values two calls of next() give, since
    // multiplying by Below twice is multiplying by Below * Below.
    static constexpr std::uint32_t next_two(Word& state)
    {
        static_assert(static_cast<Wide>(Below) * Below <= std::numeric_limits<Word>::max());
        const Wide m = static_cast<Wide>(state) * (Below * Below);
        state = static_cast<Word>(m);
        return static_cast<std::uint32_t>(m >> word_bits);
    }
};

} // namespace randomness
