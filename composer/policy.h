#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace composer {

// The four kinds of character a policy chooses from, in the order their
// letters are listed: l, u, d, s.
enum class CharacterClass : std::uint8_t { lower, upper, digit, symbol };
inline constexpr std::size_t k_class_count = 4;
inline constexpr std::string_view k_class_letters = "luds";

// The 32 printable ASCII punctuation characters: the symbol class unless a
// policy names its own.
inline constexpr std::string_view k_symbols = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
// What is easily misread for another character.
inline constexpr std::string_view k_look_alikes = "0Oo1lI|";

// A set of classes, one bit each, by CharacterClass.
using ClassSet = std::uint8_t;
constexpr ClassSet class_bit(CharacterClass c)
{
    return static_cast<ClassSet>(1u << static_cast<unsigned>(c));
}

// Which characters a password may hold, and which classes it must hold at
// least one character of. The allowed characters are the chosen classes'
// (the symbol class as given), less the excluded ones, in ASCII order.
// Every password of a length made only of allowed characters and holding
// every required class is equally likely; that is all a policy promises.
class Policy {
public:
    // `classes`: the chosen classes; `symbols`: the symbol class's
    // characters (any character that is not punctuation is ignored);
    // `excluded`: characters never used; `each_class`: every chosen class
    // is required.
    Policy(ClassSet classes, std::string_view symbols, std::string_view excluded, bool each_class);

    std::string_view alphabet() const { return {m_alphabet.data(), m_size}; }
    // The classes a password must hold: none, or every chosen one.
    ClassSet required() const { return m_each_class ? m_classes : ClassSet{0}; }
    std::size_t class_count() const;
    // How many allowed characters the class has.
    std::size_t class_size(CharacterClass c) const { return m_class_sizes[static_cast<std::size_t>(c)]; }

    // Whether the characters hold one of each required class. Every
    // character given must be allowed: a character that is not a letter or
    // a digit is taken for a symbol.
    bool meets(const char* characters, std::size_t length) const
    {
        std::uint64_t lower = 0, upper = 0, digit = 0, other = 0;
        const auto take = [&](std::uint64_t x) {
            const std::uint64_t l = between(x, 'a' - 1, 'z' + 1);
            const std::uint64_t u = between(x, 'A' - 1, 'Z' + 1);
            const std::uint64_t d = between(x, '0' - 1, '9' + 1);
            lower |= l;
            upper |= u;
            digit |= d;
            other |= ~(l | u | d) & k_high_bits;
        };
        std::size_t at = 0;
        for (; at + 8 <= length; at += 8) take(word_at(characters + at));
        if (at < length) {
            // The last eight again, or fewer filled out with the last: no
            // class the password lacks.
            if (length >= 8) {
                take(word_at(characters + length - 8));
            } else {
                std::uint64_t x = k_ones * static_cast<unsigned char>(characters[length - 1]);
                std::memcpy(&x, characters, length);
                take(x);
            }
        }
        const unsigned seen = (lower != 0 ? class_bit(CharacterClass::lower) : 0u) |
                              (upper != 0 ? class_bit(CharacterClass::upper) : 0u) |
                              (digit != 0 ? class_bit(CharacterClass::digit) : 0u) |
                              (other != 0 ? class_bit(CharacterClass::symbol) : 0u);
        return (seen & required()) == required();
    }

private:
    static constexpr std::uint64_t k_ones = 0x0101010101010101;
    static constexpr std::uint64_t k_high_bits = k_ones * 128;

    static std::uint64_t word_at(const char* characters)
    {
        std::uint64_t x;
        std::memcpy(&x, characters, sizeof x);
        return x;
    }

    // The high bit of each byte of `x` whose value lies strictly between
    // `above` and `below`, for bytes below 128 (Bit Twiddling Hacks'
    // hasbetween, exact byte by byte there): eight characters tested at
    // once, with no branch and no table.
    static constexpr std::uint64_t between(std::uint64_t x, unsigned above, unsigned below)
    {
        const std::uint64_t low_bits = x & (k_ones * 127);
        return (k_ones * (127 + below) - low_bits) & ~x & (low_bits + k_ones * (127 - above)) & k_high_bits;
    }

    std::array<char, 94> m_alphabet{};
    std::size_t m_size = 0;
    std::array<std::size_t, k_class_count> m_class_sizes{};
    ClassSet m_classes;
    bool m_each_class;
};

// The class a printable character belongs to, if any (the space belongs to
// none; punctuation to the symbol class whatever a policy's symbols are).
bool class_of(char c, CharacterClass& found);

} // namespace composer
