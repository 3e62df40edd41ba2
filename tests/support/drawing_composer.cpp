/*
 * Composes passwords and passphrases the slow way, one random draw and one written character at a
 * time. Each overload takes its values from the caller's RandomSource and sends text through put,
 * which turns a refused character into an exception. The order of draws is part of the result,
 * since a scripted source hands out its values in sequence.
 */
#include "drawing_composer.h"

#include "failure/failure.h"

#include <string>
#include <system_error>
#include <vector>

namespace testing_support {

using composer::k_characters;
using composer::k_letters_at;
using composer::Mode;

namespace {

// sputc reports a refusal only by its return value. A character of value 0xFF comes back as 255,
// so it is not mistaken for end of file.
void put(std::streambuf& out, char c)
{
    if (std::char_traits<char>::eq_int_type(out.sputc(c), std::char_traits<char>::eof())) {
        throw failure::WriteError(std::make_error_code(std::errc::io_error));
    }
}

} // namespace

void compose_drawing_each(const composer::Policy& policy, std::size_t length, std::size_t lines, RandomSource& random,
                          std::streambuf& out)
{
    const std::string_view alphabet = policy.alphabet();
    const auto draw_password = [&] {
        std::string password;
        for (std::size_t i = 0; i < length; ++i) {
            password += alphabet[random.draw_below_size(static_cast<std::uint32_t>(alphabet.size()))];
        }
        return password;
    };
    const auto misses_a_class = [&](const std::string& password) {
        bool has_class[composer::k_class_count] = {};
        for (const char c : password) {
            composer::CharacterClass kind{};
            if (composer::class_of(c, kind)) has_class[static_cast<std::size_t>(kind)] = true;
        }
        // Bit c of required() stands for class c: with bits 0 and 2 set, a password holding only
        // class 0 passes at 0, skips 1 and misses at 2.
        for (std::size_t c = 0; c < composer::k_class_count; ++c) {
            if ((policy.required() >> c & 1u) != 0 && !has_class[c]) return true;
        }
        return false;
    };
    std::vector<std::string> passwords;
    for (std::size_t line = 0; line < lines; ++line) passwords.push_back(draw_password());
    // The redrawing ends only when a password meets the policy, so length must leave room for
    // every required class.
    for (std::string& password : passwords) {
        while (misses_a_class(password)) password = draw_password();
        for (const char c : password) put(out, c);
    }
}

void compose_drawing_each(const composer::Passphrase& passphrase, std::size_t lines, RandomSource& random,
                          std::streambuf& out)
{
    const auto put_text = [&out](std::string_view text) {
        for (const char c : text) put(out, c);
    };
    for (std::size_t line = 0; line < lines; ++line) {
        for (std::size_t word = 0; word < passphrase.words; ++word) {
            put_text(passphrase.list[random.draw_index_below(passphrase.list.size())]);
            if (word + 1 < passphrase.words) put_text(passphrase.delimiter);
        }
        put(out, '\n');
    }
}

void compose_drawing_each(Mode mode, std::size_t count, RandomSource& random, std::streambuf& out)
{
    auto put = [&out](char c) { testing_support::put(out, c); };
    std::size_t written = 0;
    switch (mode) {
    case Mode::digits:
        for (; written < count; ++written) put(k_characters[random.draw_below(Bound::digit)]);
        break;
    case Mode::letters:
        while (written < count) {
            const std::uint32_t letter = random.draw_below(Bound::letter);
            // A 0 uses up a draw but no position: draws 1, 0, 2 give two letters.
            if (letter == 0) continue;
            put(k_characters[k_letters_at + letter]);
            ++written;
        }
        break;
    case Mode::mixed:
        // A letter draw of 0 goes back to the coin, so digits come out slightly ahead: 1/2 against
        // 52/106 per round, or 53 to 52.
        while (written < count) {
            if (random.draw_below(Bound::coin) == 0) {
                put(k_characters[random.draw_below(Bound::digit)]);
            } else {
                const std::uint32_t letter = random.draw_below(Bound::letter);
                if (letter == 0) continue; // the same position, with a new coin
                put(k_characters[k_letters_at + letter]);
            }
            ++written;
        }
        break;
    }
}

} // namespace testing_support
