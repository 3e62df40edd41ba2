#include "composer/class_check.h"
#include "composer/cpu_features_x86.h"

#include <cstring>
#include <immintrin.h>
#include <utility>

namespace composer {

namespace {

// SSE2 is part of every x86-64 processor; AVX2, which checks two passwords
// of sixteen characters or more in each step, is chosen once where the
// processor has it. Each character's class becomes one bit of its byte,
// as class_bit gives it (1 lower, 2 upper, 4 digit, 8 anything else, a
// symbol); ORed over a password's bytes, they are the classes it holds.
static_assert(class_bit(CharacterClass::lower) == 1 && class_bit(CharacterClass::upper) == 2 &&
              class_bit(CharacterClass::digit) == 4 && class_bit(CharacterClass::symbol) == 8);

// All ones in each byte where first <= character < first + size. SSE2
// compares signed bytes only: each is moved by 128 - first, wrapping, so
// that the range starts at -128.
__m128i in_range(__m128i characters, char first, char size)
{
    const __m128i moved = _mm_add_epi8(characters, _mm_set1_epi8(static_cast<char>(128 - first)));
    return _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(size - 128)));
}

__m128i class_bits(__m128i characters)
{
    // 8, less 7, 6 or 4 where the character is a lower-case letter, an
    // upper-case one or a digit, whose ranges do not overlap.
    const __m128i lower = _mm_and_si128(in_range(characters, 'a', 26), _mm_set1_epi8(-7));
    const __m128i upper = _mm_and_si128(in_range(characters, 'A', 26), _mm_set1_epi8(-6));
    const __m128i digit = _mm_and_si128(in_range(characters, '0', 10), _mm_set1_epi8(-4));
    return _mm_add_epi8(_mm_add_epi8(_mm_set1_epi8(8), lower), _mm_add_epi8(upper, digit));
}

__m128i sixteen_at(const char* characters)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(characters));
}

__m128i eight_at(const char* characters)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(characters));
}

// Byte i of the result: the OR of every byte of vector i. Each step
// interleaves pairs of vectors and ORs the halves, so that after four
// steps each byte has met all sixteen of its own vector's.
[[gnu::always_inline]] inline __m128i or_each(const __m128i (&bits)[k_checked_at_once])
{
    __m128i pairs[8], quads[4], octets[2];
    for (std::size_t i = 0; i < 8; ++i) {
        pairs[i] = _mm_or_si128(_mm_unpacklo_epi8(bits[2 * i], bits[2 * i + 1]),
                                _mm_unpackhi_epi8(bits[2 * i], bits[2 * i + 1]));
    }
    for (std::size_t i = 0; i < 4; ++i) {
        quads[i] = _mm_or_si128(_mm_unpacklo_epi16(pairs[2 * i], pairs[2 * i + 1]),
                                _mm_unpackhi_epi16(pairs[2 * i], pairs[2 * i + 1]));
    }
    for (std::size_t i = 0; i < 2; ++i) {
        octets[i] = _mm_or_si128(_mm_unpacklo_epi32(quads[2 * i], quads[2 * i + 1]),
                                 _mm_unpackhi_epi32(quads[2 * i], quads[2 * i + 1]));
    }
    return _mm_or_si128(_mm_unpacklo_epi64(octets[0], octets[1]), _mm_unpackhi_epi64(octets[0], octets[1]));
}

// A whole group, written out so that no index is tested.
template <class BitsOf, std::size_t... Index>
[[gnu::always_inline]] inline void fill_each(__m128i (&each)[k_checked_at_once], const char* passwords,
                                             std::size_t length, BitsOf bits_of, std::index_sequence<Index...>)
{
    ((each[Index] = bits_of(passwords + Index * length)), ...);
}

// Whether one password misses a required class.
template <class BitsOf>
std::uint32_t one_miss(unsigned required, const char* password, BitsOf bits_of)
{
    __m128i bits = bits_of(password);
    bits = _mm_or_si128(bits, _mm_srli_si128(bits, 8));
    bits = _mm_or_si128(bits, _mm_srli_si128(bits, 4));
    bits = _mm_or_si128(bits, _mm_srli_si128(bits, 2));
    bits = _mm_or_si128(bits, _mm_srli_si128(bits, 1));
    return (required & ~static_cast<unsigned>(_mm_cvtsi128_si32(bits))) != 0 ? 1 : 0;
}

// Up to sixteen passwords. Not inlined into the check of one, the single
// password drawn again, which then needs no room for sixteen vectors.
template <class BitsOf>
[[gnu::noinline]] std::uint32_t group_misses(unsigned required, const char* passwords, std::size_t length,
                                             std::size_t count, BitsOf bits_of)
{
    __m128i each[k_checked_at_once];
    if (count == k_checked_at_once) {
        fill_each(each, passwords, length, bits_of, std::make_index_sequence<k_checked_at_once>());
    } else {
        for (std::size_t i = 0; i < k_checked_at_once; ++i) {
            each[i] = i < count ? bits_of(passwords + i * length) : _mm_setzero_si128();
        }
    }
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(required));
    const __m128i held = _mm_cmpeq_epi8(_mm_and_si128(or_each(each), wanted), wanted);
    const auto all = static_cast<std::uint32_t>((std::uint32_t{1} << count) - 1);
    return ~static_cast<std::uint32_t>(_mm_movemask_epi8(held)) & all;
}

// `count` passwords, each made one vector of class bits by `bits_of`: one
// path for each range of lengths, so the choice among them is made once.
template <class BitsOf>
std::uint32_t misses_of(unsigned required, const char* passwords, std::size_t length, std::size_t count, BitsOf bits_of)
{
    if (count == 1) return one_miss(required, passwords, bits_of);
    return group_misses(required, passwords, length, count, bits_of);
}

std::uint32_t misses_sse2(const Policy& policy, const char* passwords, std::size_t length, std::size_t count)
{
    const unsigned required = policy.required();
    if (length >= 16) {
        return misses_of(required, passwords, length, count, [length](const char* password) {
            __m128i bits = class_bits(sixteen_at(password));
            std::size_t at = 16;
            for (; at + 16 <= length; at += 16) bits = _mm_or_si128(bits, class_bits(sixteen_at(password + at)));
            // The last sixteen again: no class the password lacks.
            if (at < length) bits = _mm_or_si128(bits, class_bits(sixteen_at(password + length - 16)));
            return bits;
        });
    }
    // Shorter ones are read as two halves, again overlapping, or the first
    // few filled out with the last: no byte from beyond the password.
    if (length >= 8) {
        return misses_of(required, passwords, length, count, [length](const char* password) {
            return class_bits(_mm_unpacklo_epi64(eight_at(password), eight_at(password + length - 8)));
        });
    }
    if (length > 0) {
        return misses_of(required, passwords, length, count, [length](const char* password) {
            std::uint64_t word = 0x0101010101010101 * static_cast<unsigned char>(password[length - 1]);
            std::memcpy(&word, password, length);
            return class_bits(_mm_set1_epi64x(static_cast<long long>(word)));
        });
    }
    // Empty passwords hold no class.
    return misses_of(required, passwords, length, count, [](const char*) { return _mm_setzero_si128(); });
}

// The same with AVX2, for passwords of sixteen characters or more: each
// vector holds password i in its low half and password i + 8 in its high
// half, and the halves go through the same steps side by side.
[[gnu::target("avx2")]] inline __m256i in_range(__m256i characters, char first, char size)
{
    const __m256i moved = _mm256_add_epi8(characters, _mm256_set1_epi8(static_cast<char>(128 - first)));
    return _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(size - 128)), moved);
}

[[gnu::target("avx2")]] inline __m256i class_bits(__m256i characters)
{
    const __m256i lower = _mm256_and_si256(in_range(characters, 'a', 26), _mm256_set1_epi8(-7));
    const __m256i upper = _mm256_and_si256(in_range(characters, 'A', 26), _mm256_set1_epi8(-6));
    const __m256i digit = _mm256_and_si256(in_range(characters, '0', 10), _mm256_set1_epi8(-4));
    return _mm256_add_epi8(_mm256_add_epi8(_mm256_set1_epi8(8), lower), _mm256_add_epi8(upper, digit));
}

[[gnu::target("avx2")]] inline __m256i sixteen_each_at(const char* low, const char* high)
{
    return _mm256_inserti128_si256(_mm256_castsi128_si256(sixteen_at(low)), sixteen_at(high), 1);
}

[[gnu::target("avx2")]] std::uint32_t misses_avx2(const Policy& policy, const char* passwords, std::size_t length,
                                                  std::size_t count)
{
    // One password, or shorter ones, fill no more than half a vector.
    if (length < 16 || count == 1) return misses_sse2(policy, passwords, length, count);
    // Past `count`, the first password again, whose bits are then left out.
    const auto password = [&](std::size_t i) { return passwords + (i < count ? i : 0) * length; };
    __m256i each[k_checked_at_once / 2];
    for (std::size_t i = 0; i < k_checked_at_once / 2; ++i) {
        const char* const low = password(i);
        const char* const high = password(i + k_checked_at_once / 2);
        __m256i bits = class_bits(sixteen_each_at(low, high));
        std::size_t at = 16;
        for (; at + 16 <= length; at += 16)
            bits = _mm256_or_si256(bits, class_bits(sixteen_each_at(low + at, high + at)));
        // The last sixteen again: no class the password lacks.
        if (at < length) {
            bits = _mm256_or_si256(bits, class_bits(sixteen_each_at(low + length - 16, high + length - 16)));
        }
        each[i] = bits;
    }
    // As or_each, within each half: eight passwords a half.
    __m256i pairs[4], quads[2];
    for (std::size_t i = 0; i < 4; ++i) {
        pairs[i] = _mm256_or_si256(_mm256_unpacklo_epi8(each[2 * i], each[2 * i + 1]),
                                   _mm256_unpackhi_epi8(each[2 * i], each[2 * i + 1]));
    }
    for (std::size_t i = 0; i < 2; ++i) {
        quads[i] = _mm256_or_si256(_mm256_unpacklo_epi16(pairs[2 * i], pairs[2 * i + 1]),
                                   _mm256_unpackhi_epi16(pairs[2 * i], pairs[2 * i + 1]));
    }
    const __m256i octets =
        _mm256_or_si256(_mm256_unpacklo_epi32(quads[0], quads[1]), _mm256_unpackhi_epi32(quads[0], quads[1]));
    // The first eight bytes of each half: passwords 0 to 7, and 8 to 15.
    const __m256i held_classes = _mm256_or_si256(octets, _mm256_unpackhi_epi64(octets, octets));
    const __m256i wanted = _mm256_set1_epi8(static_cast<char>(policy.required()));
    const auto held = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(held_classes, wanted), wanted)));
    const std::uint32_t all = (std::uint32_t{1} << count) - 1;
    return ~((held & 0xff) | ((held >> 8) & 0xff00)) & all;
}

using NamedCheck = NamedClassCheck;

const NamedCheck& chosen_check()
{
    static const NamedCheck chosen =
        processor_has_avx2() ? NamedCheck{"avx2", misses_avx2, true} : NamedCheck{"sse2", misses_sse2, true};
    return chosen;
}

} // namespace

std::uint32_t misses(const Policy& policy, const char* passwords, std::size_t length, std::size_t count)
{
    return chosen_check().write(policy, passwords, length, count);
}

std::vector<NamedClassCheck> class_checks()
{
    if (processor_has_avx2()) return {chosen_check(), {"sse2", misses_sse2, true}, {"scalar", misses_scalar, true}};
    return {chosen_check(), {"avx2", misses_avx2, false}, {"scalar", misses_scalar, true}};
}

} // namespace composer
