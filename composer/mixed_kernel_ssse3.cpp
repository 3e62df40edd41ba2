#include "composer/byte_pack.h"
#include "composer/characters.h"
#include "composer/cpu_features_x86.h"
#include "composer/mixed_kernel.h"

#include <immintrin.h>

#include <array>

namespace composer {

namespace {

// For a byte of 8 coins, the first attempt's coin in its top bit: where each
// attempt's draw lies in [8 digit draws | 8 letter draws], as a byte shuffle
// control, and how many of the 8 take a letter draw.
struct GroupTables {
    alignas(16) std::array<std::array<std::uint8_t, 16>, 256> shuffle{};
    std::array<std::uint8_t, 256> letters{};
};

constexpr GroupTables make_group_tables()
{
    GroupTables tables;
    for (unsigned coins = 0; coins < 256; ++coins) {
        unsigned letters = 0, digits = 0;
        for (unsigned attempt = 0; attempt < 16; ++attempt) {
            std::uint8_t from = 0x80; // past the eighth attempt: a zero byte
            if (attempt < 8) from = (coins >> (7 - attempt)) & 1 ? 8 + letters++ : digits++;
            tables.shuffle[coins][attempt] = from;
        }
        tables.letters[coins] = static_cast<std::uint8_t>(letters);
    }
    return tables;
}

constexpr GroupTables k_group_tables = make_group_tables();

// Eight attempts at a time with SSSE3: one byte shuffle gathers each
// attempt's draw from the next eight digit and letter draws, and a few
// byte-wise operations turn draws into characters; a second shuffle packs
// out the attempts that were letter draws of 0.
__attribute__((target("ssse3"))) MixedBatch write_in_groups(const std::uint64_t* coin_words, unsigned first_coin,
                                                            const std::uint8_t* digits, const std::uint8_t* letters,
                                                            std::uint32_t attempts, char* next)
{
    // A group loads the next eight digit draws and the next eight letter
    // draws, and takes eight of them in all: since neither queue has given
    // more than `i` before the group, both loads stay within the `attempts`
    // queued, as do the coins, read a whole byte at a time.
    constexpr std::uint32_t group = 8;
    static_assert(sizeof(std::uint64_t) == group && sizeof(__m128i) == std::size_t{2} * group);
    const __m128i attempt_bits = _mm_setr_epi8(char(0x80), 0x40, 0x20, 0x10, 8, 4, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i last_lower = _mm_set1_epi8(26);
    const __m128i lower_offset = _mm_set1_epi8('a' - 1);
    const __m128i upper_shift = _mm_set1_epi8(('a' - 1) - ('A' - 27));
    const __m128i digit_offset = _mm_set1_epi8('0');
    std::uint32_t letters_taken = 0;
    std::uint32_t i = 0;
    for (; i + group <= attempts; i += group) {
        const unsigned coin = first_coin + i;
        const unsigned shift = coin % 64;
        std::uint64_t word = coin_words[coin / 64] << shift;
        if (shift > 64 - group) word |= coin_words[coin / 64 + 1] >> (64 - shift);
        const unsigned coins = static_cast<unsigned>(word >> 56);
        const std::uint32_t digits_taken = i - letters_taken;

        const __m128i both =
            _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(digits + digits_taken)),
                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(letters + letters_taken)));
        const __m128i draws = _mm_shuffle_epi8(
            both, _mm_load_si128(reinterpret_cast<const __m128i*>(k_group_tables.shuffle[coins].data())));
        const __m128i is_letter =
            _mm_cmpeq_epi8(_mm_and_si128(_mm_set1_epi8(static_cast<char>(coins)), attempt_bits), attempt_bits);
        const __m128i no_letter = _mm_and_si128(is_letter, _mm_cmpeq_epi8(draws, _mm_setzero_si128()));
        const unsigned dropped = static_cast<unsigned>(_mm_movemask_epi8(no_letter)) & 0xff;
        // Letter draws 1..26 are 'a'..'z', 27..52 are 'A'..'Z'.
        const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(draws, last_lower), upper_shift);
        const __m128i letter_chars = _mm_add_epi8(draws, _mm_sub_epi8(lower_offset, upper));
        const __m128i digit_chars = _mm_add_epi8(draws, digit_offset);
        const __m128i chars =
            _mm_or_si128(_mm_and_si128(is_letter, letter_chars), _mm_andnot_si128(is_letter, digit_chars));
        // Attempts that were letter draws of 0 write nothing: packed out.
        const __m128i packed = _mm_shuffle_epi8(
            chars, _mm_load_si128(reinterpret_cast<const __m128i*>(k_byte_pack.shuffle[dropped].data())));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(next), packed);
        next += k_byte_pack.kept[dropped];
        letters_taken += k_group_tables.letters[coins];
    }
    const MixedBatch tail = write_mixed_scalar(coin_words, first_coin + i, digits + (i - letters_taken),
                                               letters + letters_taken, attempts - i, next);
    return {tail.next, letters_taken + tail.letters_taken};
}

// Chosen once, the first time a batch is written: the processor's features
// are known by then.
const NamedMixedKernel& chosen_kernel()
{
    static const NamedMixedKernel chosen = processor_has_ssse3() ? NamedMixedKernel{"ssse3", write_in_groups, true}
                                                                 : NamedMixedKernel{"scalar", write_mixed_scalar, true};
    return chosen;
}

} // namespace

MixedBatch write_mixed_batch(const std::uint64_t* coin_words, unsigned first_coin, const std::uint8_t* digits,
                             const std::uint8_t* letters, std::uint32_t attempts, char* next)
{
    return chosen_kernel().write(coin_words, first_coin, digits, letters, attempts, next);
}

std::vector<NamedMixedKernel> mixed_kernels()
{
    if (processor_has_ssse3()) return {chosen_kernel(), {"scalar", write_mixed_scalar, true}};
    return {chosen_kernel(), {"ssse3", write_in_groups, false}};
}

} // namespace composer
