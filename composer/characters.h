#pragma once

#include <cstdint>

namespace composer {

// The characters by draw: the ten digits, then the letter table with no
// letter ('\0') for a letter draw of 0. Looked up rather than computed by
// cases: the draws are random, and a branch on them would be mispredicted.
inline constexpr char k_characters[] = "0123456789"
                                       "\0abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::uint32_t k_letters_at = 10;

} // namespace composer
