/*
 * Turns letter draws into characters, each store overwriting what a draw of 0 left.
 */
#include "composer/characters.h"
#include "composer/letter_kernel.h"

namespace composer {

char* write_letters_scalar(const std::uint8_t* letters, std::uint32_t attempts, char* next)
{
#pragma GCC unroll 4
    for (std::uint32_t i = 0; i < attempts; ++i) {
        *next = k_characters[k_letters_at + letters[i]];
        // Draws 5, 0, 7 store three times but advance by two.
        next += letters[i] != 0;
    }
    return next;
}

} // namespace composer
