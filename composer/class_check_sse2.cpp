#include "composer/class_check.h"

#include <cstdint>
#include <cstring>
#include <emmintrin.h>

namespace composer {

namespace {

// The classes seen in a password, sixteen characters at a time. SSE2 is
// part of every x86-64 processor: no dispatch.
class ClassMasks {
public:
    void take(__m128i characters)
    {
        const __m128i lower = in_range(characters, 'a', 26);
        const __m128i upper = in_range(characters, 'A', 26);
        const __m128i digit = in_range(characters, '0', 10);
        m_lower = _mm_or_si128(m_lower, lower);
        m_upper = _mm_or_si128(m_upper, upper);
        m_digit = _mm_or_si128(m_digit, digit);
        m_classified = _mm_and_si128(m_classified, _mm_or_si128(_mm_or_si128(lower, upper), digit));
    }

    // The required classes not seen.
    unsigned missed(unsigned required) const
    {
        const unsigned seen = (_mm_movemask_epi8(m_lower) != 0 ? class_bit(CharacterClass::lower) : 0u) |
                              (_mm_movemask_epi8(m_upper) != 0 ? class_bit(CharacterClass::upper) : 0u) |
                              (_mm_movemask_epi8(m_digit) != 0 ? class_bit(CharacterClass::digit) : 0u) |
                              (_mm_movemask_epi8(m_classified) != 0xffff ? class_bit(CharacterClass::symbol) : 0u);
        return required & ~seen;
    }

private:
    // All ones in each byte where first <= character < first + size. SSE2
    // compares signed bytes only: each is moved by 128 - first, wrapping,
    // so that the range starts at -128.
    static __m128i in_range(__m128i characters, char first, char size)
    {
        const __m128i moved = _mm_add_epi8(characters, _mm_set1_epi8(static_cast<char>(128 - first)));
        return _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(size - 128)));
    }

    __m128i m_lower = _mm_setzero_si128();
    __m128i m_upper = _mm_setzero_si128();
    __m128i m_digit = _mm_setzero_si128();
    // All ones where every character seen so far is a letter or a digit.
    __m128i m_classified = _mm_set1_epi8(-1);
};

__m128i sixteen_at(const char* characters)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(characters));
}

__m128i eight_at(const char* characters)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(characters));
}

// The passwords in turn, each taken whole into its masks by `take`: one
// loop for each range of lengths, so the choice among them is made once.
template <class Take>
std::size_t first_miss_taking(const char* passwords, std::size_t length, std::size_t lines, unsigned required,
                              Take take)
{
    for (std::size_t line = 0; line < lines; ++line) {
        ClassMasks masks;
        take(masks, passwords + line * length);
        if (masks.missed(required) != 0) return line;
    }
    return lines;
}

std::size_t first_miss_sse2(const Policy& policy, const char* passwords, std::size_t length, std::size_t lines)
{
    const unsigned required = policy.required();
    if (length >= 16) {
        return first_miss_taking(passwords, length, lines, required, [length](ClassMasks& masks, const char* password) {
            std::size_t at = 0;
            for (; at + 16 <= length; at += 16) masks.take(sixteen_at(password + at));
            // The last sixteen again: no class the password lacks.
            if (at < length) masks.take(sixteen_at(password + length - 16));
        });
    }
    // Shorter ones are read as two halves, again overlapping, or the first
    // few filled out with the last: no byte from beyond the password.
    if (length >= 8) {
        return first_miss_taking(passwords, length, lines, required, [length](ClassMasks& masks, const char* password) {
            masks.take(_mm_unpacklo_epi64(eight_at(password), eight_at(password + length - 8)));
        });
    }
    if (length > 0) {
        return first_miss_taking(passwords, length, lines, required, [length](ClassMasks& masks, const char* password) {
            std::uint64_t word = 0x0101010101010101 * static_cast<unsigned char>(password[length - 1]);
            std::memcpy(&word, password, length);
            masks.take(_mm_set1_epi64x(static_cast<long long>(word)));
        });
    }
    // Empty passwords hold no class.
    return required == 0 ? lines : 0;
}

} // namespace

std::size_t first_miss(const Policy& policy, const char* passwords, std::size_t length, std::size_t lines)
{
    return first_miss_sse2(policy, passwords, length, lines);
}

std::vector<NamedClassCheck> class_checks()
{
    return {{"sse2", first_miss_sse2, true}, {"scalar", first_miss_scalar, true}};
}

} // namespace composer
