/*
 * Computes the entropy of passwords and passphrases in bits and, in the other direction, searches
 * for the shortest length that reaches a wanted number of bits. A policy that no password of the
 * length meets gives -infinity. The comparison with a wanted number and the printed text share one
 * rounding to hundredths, so both agree on whether a length suffices.
 */
#include "composer/strength.h"

#include "composer/strength_arithmetic.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace composer {

namespace {

// The number of allowed characters in the classes of `set`.
std::size_t allowed_in(const Policy& policy, ClassSet set)
{
    std::size_t count = 0;
    for (std::size_t c = 0; c < k_class_count; ++c) {
        if ((set >> c) & 1u) count += policy.class_size(static_cast<CharacterClass>(c));
    }
    return count;
}

int popcount(ClassSet set)
{
    int bits = 0;
    for (; set != 0; set = static_cast<ClassSet>(set & (set - 1))) ++bits;
    return bits;
}

WideNumber whole(std::size_t n)
{
    return wide(static_cast<long double>(n));
}

Bits no_strength()
{
    return wide(-std::numeric_limits<long double>::infinity());
}

// floor(100 * bits + 10^-6), the hundredths a strength is printed with;
// below 0 for no strength at all (-infinity).
std::int64_t hundredths(Bits bits)
{
    // Written as a negation so that NaN returns here along with -infinity; floor_of could cast
    // neither to an integer.
    if (!(bits.high >= -1)) return -1;
    const WideNumber scaled = wide(100) * bits + wide(1) / wide(1000000);
    if (scaled.high < 0) return -1;
    return floor_of(scaled);
}

// The strength of `words` words of `per_word` bits each. No words is one
// passphrase, the empty one, whatever the list.
Bits words_of(Bits per_word, std::size_t words)
{
    // Also keeps an empty list out of the product, where 0 * -infinity would give NaN.
    if (words == 0) return wide(0);
    return whole(words) * per_word;
}

// Counts up from 0 and ends only if some length reaches `wanted`: a one-word list, at 0 bits a
// word, never reaches a positive one.
template <class Strength>
std::size_t shortest(Strength strength, int wanted)
{
    std::size_t length = 0;
    while (!reaches(strength(length), wanted)) ++length;
    return length;
}

} // namespace

Bits mixed_bits_per_character()
{
    return wide(53) / wide(105) * (binary_logarithm(wide(1050)) - binary_logarithm(wide(53))) +
           wide(52) / wide(105) * binary_logarithm(wide(105));
}

Bits mode_strength(Mode mode, std::size_t length)
{
    const WideNumber n = whole(length);
    switch (mode) {
    case Mode::digits: return n * binary_logarithm(wide(10));
    case Mode::letters: return n * binary_logarithm(wide(52));
    case Mode::mixed: break;
    }
    return n * mixed_bits_per_character();
}

Bits policy_strength(const Policy& policy, std::size_t length)
{
    const std::size_t size = policy.alphabet().size();
    const ClassSet required = policy.required();
    // Fewer characters than required classes: the sum is 0, which rounding
    // would not always give.
    if (length < static_cast<std::size_t>(popcount(required))) return no_strength();
    // Every subset of the required classes, by inclusion-exclusion.
    WideNumber sum;
    // Steps down to the empty subset: required 0b101 gives 101, 100, 001, 000. The exit test is in
    // the body because the step after 0 would wrap back to `required`.
    for (ClassSet subset = required;; subset = static_cast<ClassSet>((subset - 1) & required)) {
        // The share of strings with no character from the subset's classes. For 62 characters, 10
        // of them required digits, and length 8, the sum is 1 - (52/62)^8, about 0.755.
        const WideNumber term = integer_power(whole(size - allowed_in(policy, subset)) / whole(size), length);
        sum = popcount(subset) % 2 == 0 ? sum + term : sum - term;
        if (subset == 0) break;
    }
    if (sum.high <= 0) return no_strength();
    return whole(length) * binary_logarithm(whole(size)) + binary_logarithm(sum);
}

Bits passphrase_strength(std::size_t list_size, std::size_t words)
{
    return words_of(binary_logarithm(whole(list_size)), words);
}

std::size_t fewest_words(std::size_t list_size, int wanted)
{
    const Bits per_word = binary_logarithm(whole(list_size));
    return shortest([per_word](std::size_t words) { return words_of(per_word, words); }, wanted);
}

bool reaches(Bits bits, int wanted)
{
    return hundredths(bits) >= std::int64_t{100} * wanted;
}

std::size_t shortest_length(Mode mode, int wanted)
{
    return shortest([mode](std::size_t length) { return mode_strength(mode, length); }, wanted);
}

std::size_t shortest_length(const Policy& policy, int wanted)
{
    return shortest([&policy](std::size_t length) { return policy_strength(policy, length); }, wanted);
}

char* format_strength(Bits bits, char* out)
{
    // Needs a strength of at least 0, since the remainders below must be digits: 5.49979 bits
    // become 549 and print as 5.49.
    const std::int64_t printed = hundredths(bits);
    char* end = std::to_chars(out, out + 20, printed / 100).ptr;
    *end++ = '.';
    const auto fraction = static_cast<int>(printed % 100);
    *end++ = static_cast<char>('0' + fraction / 10);
    *end++ = static_cast<char>('0' + fraction % 10);
    return end;
}

} // namespace composer
