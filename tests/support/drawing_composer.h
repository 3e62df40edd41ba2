#pragma once

#include "composer/characters.h"
#include "composer/composer.h"
#include "random_source.h"

#include <ostream>
#include <streambuf>
#include <string_view>

namespace testing_support {

// The alphabets, as views of the program's table of characters.
inline constexpr std::string_view k_digits{composer::k_characters, composer::k_letters_at};
inline constexpr std::string_view k_letters{composer::k_characters + composer::k_letters_at + 1, 52};

// The reference the program's batched composer is held to: one draw at a
// time from any source into any stream buffer, the draws and their order
// exactly as the modes define them, written as plainly as they are defined.
// A stream buffer that refuses a character ends the password with
// failure::WriteError.
void compose_drawing_each(composer::Mode mode, std::size_t count, RandomSource& random, std::streambuf& out);

// A policy's passwords as the policy defines them: each character a draw
// below the alphabet's size; every password of the call drawn whole, then
// each in turn drawn again whole while it misses a required class; only a
// password that meets the policy is written.
void compose_drawing_each(const composer::Policy& policy, std::size_t length, std::size_t lines, RandomSource& random,
                          std::streambuf& out);

// Passphrases as they are defined: for each line, each word index drawn in
// turn below the list's size and its word written, then the delimiter, or
// "\n" after the last word; lines of "\n" alone for no words.
void compose_drawing_each(const composer::Passphrase& passphrase, std::size_t lines, RandomSource& random,
                          std::streambuf& out);

// The reference as a Composer, over any random source and stream.
class DrawingComposer final : public composer::Composer {
public:
    DrawingComposer(RandomSource& random, std::ostream& out) : m_random(random), m_out(out) {}

    void start_pass() override { m_random.start_pass(); }
    void end_pass() override { m_random.end_pass(); }
    void write_password(composer::Mode mode, std::size_t count) override
    {
        compose_drawing_each(mode, count, m_random, *m_out.rdbuf());
    }
    void write_passwords(const composer::Policy& policy, std::size_t length, std::size_t lines) override
    {
        compose_drawing_each(policy, length, lines, m_random, *m_out.rdbuf());
    }
    void write_passphrases(const composer::Passphrase& passphrase, std::size_t lines) override
    {
        compose_drawing_each(passphrase, lines, m_random, *m_out.rdbuf());
    }

private:
    RandomSource& m_random;
    std::ostream& m_out;
};

} // namespace testing_support
