#pragma once

#include <cstdint>

namespace composer {

// The characters by draw in one table: the ten digits, then '\0' for a
// letter draw of 0, then the letters 'a' to 'z' and 'A' to 'Z' for letter
// draws 1 to 52. Looked up rather than computed by cases: the draws are
// random, and a branch on them would be mispredicted.
inline constexpr char k_characters[] = "0123456789"
                                       "\0abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::uint32_t k_letters_at = 10;

} // namespace composer
