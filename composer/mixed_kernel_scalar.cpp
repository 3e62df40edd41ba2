#include "composer/characters.h"
#include "composer/mixed_kernel.h"

#include <algorithm>

namespace composer {

MixedBatch write_mixed_scalar(const std::uint64_t* coin_words, unsigned first_coin, const std::uint8_t* digits,
                              const std::uint8_t* letters, std::uint32_t attempts, char* next)
{
    std::uint32_t letters_taken = 0; // and i - letters_taken digits
    for (std::uint32_t i = 0; i < attempts;) {
        // The coins of one word, from the top bit down, held in a register.
        const unsigned coin = first_coin + i;
        std::uint64_t coins = coin_words[coin / 64] << (coin % 64);
        const std::uint32_t stop = std::min<std::uint32_t>(attempts, i + 64 - coin % 64);
#pragma GCC unroll 4
        for (; i < stop; ++i, coins <<= 1) {
            // Both candidates are loaded and one is picked by a mask; the
            // positions stay within what is queued, as each attempt takes
            // one value of one of them.
            const auto is_letter = static_cast<std::uint32_t>(coins >> 63);
            const std::uint32_t letter_index = k_letters_at + letters[letters_taken];
            const std::uint32_t digit_index = digits[i - letters_taken];
            const std::uint32_t index = digit_index ^ ((digit_index ^ letter_index) & (0u - is_letter));
            letters_taken += is_letter;
            const unsigned char c = static_cast<unsigned char>(k_characters[index]);
            *next = static_cast<char>(c);
            next += (c + 255u) >> 8; // not for the '\0' of a letter draw of 0
        }
    }
    return {next, letters_taken};
}

} // namespace composer
