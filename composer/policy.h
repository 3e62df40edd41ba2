#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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
    ClassSet classes() const { return m_classes; }
    // The classes a password must hold: none, or every chosen one.
    ClassSet required() const { return m_each_class ? m_classes : ClassSet{0}; }
    std::size_t class_count() const;
    // Each allowed character, in the alphabet's order, with its class bit
    // above it: (bit << 8) | character, one load for both.
    const std::uint16_t* characters_with_classes() const { return m_with_classes.data(); }
    // How many allowed characters the class has.
    std::size_t class_size(CharacterClass c) const { return m_class_sizes[static_cast<std::size_t>(c)]; }

    // Whether the characters hold one of each required class. Every
    // character given must be allowed.
    bool meets(const char* characters, std::size_t length) const
    {
        // Every character looked at, with no branch on what it is: a test
        // that stopped at the first character of the last class missing
        // would stop at a random place, and be mispredicted.
        ClassSet seen = 0;
        for (std::size_t i = 0; i < length; ++i) seen |= m_class_of[static_cast<unsigned char>(characters[i]) & 0x7f];
        return (seen & required()) == required();
    }

private:
    std::array<char, 94> m_alphabet{};
    std::array<std::uint16_t, 94> m_with_classes{};
    std::size_t m_size = 0;
    // The class bit of each allowed character, 0 for the others.
    std::array<ClassSet, 128> m_class_of{};
    std::array<std::size_t, k_class_count> m_class_sizes{};
    ClassSet m_classes;
    bool m_each_class;
};

// The class a printable character belongs to, if any (the space belongs to
// none; punctuation to the symbol class whatever a policy's symbols are).
bool class_of(char c, CharacterClass& found);

} // namespace composer
