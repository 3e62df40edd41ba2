/*
 * Works out once, in the constructor, which characters a policy allows and how many each class
 * has. class_of puts each candidate in its class; the class set, exclusions and given symbols then
 * filter it. Inputs act as sets, so order and repeats change nothing.
 */
#include "composer/policy.h"

namespace composer {

bool class_of(char c, CharacterClass& found)
{
    if (c >= 'a' && c <= 'z') found = CharacterClass::lower;
    else if (c >= 'A' && c <= 'Z') found = CharacterClass::upper;
    else if (c >= '0' && c <= '9') found = CharacterClass::digit;
    else if (k_symbols.find(c) != std::string_view::npos) found = CharacterClass::symbol;
    else return false;
    return true;
}

Policy::Policy(ClassSet classes, std::string_view symbols, std::string_view excluded, bool each_class)
    : m_classes(classes), m_each_class(each_class)
{
    std::array<bool, 128> symbol_given{};
    for (const char c : symbols) {
        if (k_symbols.find(c) != std::string_view::npos) symbol_given[static_cast<unsigned char>(c)] = true;
    }
    std::array<bool, 128> left_out{};
    for (const char c : excluded) {
        const auto byte = static_cast<unsigned char>(c);
        // A byte of 128 or more would index past the array, and the alphabet never holds one.
        if (byte < 128) left_out[byte] = true;
    }
    // '!' to '~' is 94 characters, exactly the room in m_alphabet.
    for (int c = '!'; c <= '~'; ++c) {
        CharacterClass kind{};
        if (!class_of(static_cast<char>(c), kind) || (classes & class_bit(kind)) == 0 || left_out[c]) continue;
        if (kind == CharacterClass::symbol && !symbol_given[c]) continue;
        m_alphabet[m_size++] = static_cast<char>(c);
        ++m_class_sizes[static_cast<std::size_t>(kind)];
    }
}

std::size_t Policy::class_count() const
{
    std::size_t count = 0;
    // Counts chosen classes even when exclusions emptied one: bits 0101 give 2.
    for (std::size_t c = 0; c < k_class_count; ++c) count += (m_classes >> c) & 1u;
    return count;
}

} // namespace composer
