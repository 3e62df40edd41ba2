#include "composer/byte_pack.h"
#include "composer/cpu_features_x86.h"
#include "composer/letter_kernel.h"

#include <immintrin.h>

namespace composer {

namespace {

// Sixteen attempts at a time with SSSE3: draws become letters with a few
// byte-wise operations, and each half of eight is packed past its draws of
// 0 by one shuffle and stored whole, moving on by the letters it holds; no
// branch on a random value.
__attribute__((target("ssse3"))) char* write_in_groups(const std::uint8_t* letters, std::uint32_t attempts, char* next)
{
    // A group loads one vector of draws: only whole groups within
    // `attempts` are loaded, the rest goes one attempt at a time.
    constexpr std::uint32_t group = 16;
    static_assert(sizeof(__m128i) == group);
    const __m128i last_lower = _mm_set1_epi8(26);
    const __m128i lower_offset = _mm_set1_epi8('a' - 1);
    const __m128i upper_shift = _mm_set1_epi8(('a' - 1) - ('A' - 27));
    std::uint32_t i = 0;
    for (; i + group <= attempts; i += group) {
        const __m128i draws = _mm_loadu_si128(reinterpret_cast<const __m128i*>(letters + i));
        // Letter draws 1..26 are 'a'..'z', 27..52 are 'A'..'Z'.
        const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(draws, last_lower), upper_shift);
        const __m128i chars = _mm_add_epi8(draws, _mm_sub_epi8(lower_offset, upper));
        const unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(draws, _mm_setzero_si128())));
        // Each store of 8 stays within the group's 16 attempts.
        const __m128i low = _mm_shuffle_epi8(
            chars, _mm_load_si128(reinterpret_cast<const __m128i*>(k_byte_pack.shuffle[zeros & 0xff].data())));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(next), low);
        next += k_byte_pack.kept[zeros & 0xff];
        const __m128i high =
            _mm_shuffle_epi8(_mm_srli_si128(chars, 8),
                             _mm_load_si128(reinterpret_cast<const __m128i*>(k_byte_pack.shuffle[zeros >> 8].data())));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(next), high);
        next += k_byte_pack.kept[zeros >> 8];
    }
    return write_letters_scalar(letters + i, attempts - i, next);
}

const NamedLetterKernel& chosen_kernel()
{
    static const NamedLetterKernel chosen = processor_has_ssse3()
                                                ? NamedLetterKernel{"ssse3", write_in_groups, true}
                                                : NamedLetterKernel{"scalar", write_letters_scalar, true};
    return chosen;
}

} // namespace

char* write_letters_batch(const std::uint8_t* letters, std::uint32_t attempts, char* next)
{
    return chosen_kernel().write(letters, attempts, next);
}

std::vector<NamedLetterKernel> letter_kernels()
{
    if (processor_has_ssse3()) return {chosen_kernel(), {"scalar", write_letters_scalar, true}};
    return {chosen_kernel(), {"ssse3", write_in_groups, false}};
}

} // namespace composer
