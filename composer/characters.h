#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace composer {

// The alphabets: a digit draw d writes k_digits[d]; a letter draw l of 1 to
// 52 writes k_letters[l - 1] ('a' to 'z', then 'A' to 'Z'); a letter draw
// of 0 writes nothing.
inline constexpr std::string_view k_digits = "0123456789";
inline constexpr std::string_view k_letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The characters by draw in one table: the digits, then '\0' for a letter
// draw of 0, then the letters. Looked up rather than computed by cases: the
// draws are random, and a branch on them would be mispredicted.
inline constexpr std::uint32_t k_letters_at = 10;
inline constexpr std::array<char, k_letters_at + 1 + 52> k_characters = [] {
    std::array<char, k_letters_at + 1 + 52> table{};
    for (std::size_t i = 0; i < k_digits.size(); ++i) table[i] = k_digits[i];
    for (std::size_t i = 0; i < k_letters.size(); ++i) table[k_letters_at + 1 + i] = k_letters[i];
    return table;
}();

} // namespace composer
