#pragma once

#include "composer/characters.h"

#include <algorithm>
#include <cstdint>

namespace composer {

// A batch of mixed-mode attempts over queued draws: coins as the bits of
// coin_words from index first_coin on (top bit first), digit and letter
// draws in order. Each attempt takes its coin, then the next digit (coin 0)
// or the next letter draw (coin 1), and writes its character at `next`,
// moving on unless it was a letter draw of 0. The caller guarantees that
// `attempts` coins, digits and letter draws are queued and that `attempts`
// characters fit at `next`.
struct MixedBatch {
    char* next;                  // past the last character written
    std::uint32_t letters_taken; // and attempts - letters_taken digits
};

MixedBatch write_mixed_batch(const std::uint64_t* coin_words, unsigned first_coin, const std::uint8_t* digits,
                             const std::uint8_t* letters, std::uint32_t attempts, char* next);

// The portable form, one attempt at a time and without a branch on a
// random value; also the fallback of the vectorised forms.
inline MixedBatch write_mixed_attempts(const std::uint64_t* coin_words, unsigned first_coin,
                                       const std::uint8_t* digits, const std::uint8_t* letters,
                                       std::uint32_t attempts, char* next)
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
