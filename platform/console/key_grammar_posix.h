#pragma once

#include <bitset>
#include <cstddef>
#include <cwchar>

namespace platform {

// How the terminal's characters are made, as the locale tells it: read once
// from the C library's character type locale.
struct TerminalCharacters {
    // MB_CUR_MAX > 1: a character is measured by the C library (mbrlen),
    // whatever the codeset (UTF-8, the GB family, Big5, EUC, Shift_JIS).
    bool multi_byte = false;
    // In a single-byte locale: which of the bytes 0x80 to 0x9F the locale
    // gives no printable character, so that they can be the terminal's
    // 8-bit introducers (CSI, SS3 and the string introducers).
    std::bitset<32> c1_controls;

    static TerminalCharacters of_current_locale();
};

// Where one key press ends in what a terminal sends: a key may send several
// bytes (an escape sequence, a character of several bytes, a string or a
// paste), and the pause must take exactly that key, leaving whatever was
// typed after it.
class KeyGrammar {
public:
    // What one more byte does to the key.
    enum class Step {
        more,         // taken; the key goes on
        complete,     // taken; the key is whole
        ended_before, // not taken: it cannot continue the key, which ended before it
    };

    // A string or a paste is one key up to its terminator or this many
    // bytes, whichever comes first.
    static constexpr std::size_t k_longest_key = 4096;

    explicit KeyGrammar(const TerminalCharacters& characters);

    Step take(unsigned char byte);

private:
    enum class State {
        first,
        escape,               // after ESC
        escape_after_alt,     // after ESC ESC: Alt with a key that starts with ESC
        control_sequence,     // CSI: parameters and intermediates up to a final byte
        console_function_key, // the Linux console's ESC [ [ and one letter
        mouse,                // X10 mouse report: ESC [ M and three bytes
        string,               // OSC, DCS, APC, PM, SOS: up to BEL or ST
        string_escape,        // ESC inside a string: ST is ESC backslash
        paste,                // bracketed paste: up to ESC [ 201 ~
        multi_byte,           // the rest of a character measured by mbrlen
        utf8,                 // the rest of a UTF-8 character in a single-byte locale
    };

    Step first_byte(unsigned char byte);
    Step after_escape(unsigned char byte);
    Step start_control_sequence(bool single_shift);
    Step character_start(unsigned char byte);
    Step control_sequence(unsigned char byte);
    Step utf8_continuation(unsigned char byte);
    Step string_byte(unsigned char byte);
    Step paste_byte(unsigned char byte);

    TerminalCharacters m_characters;
    State m_state = State::first;
    std::size_t m_taken = 0;
    std::size_t m_left = 0;     // bytes still to come: a UTF-8 character, a mouse report
    unsigned char m_low = 0x80; // the next UTF-8 continuation's range
    unsigned char m_high = 0xbf;
    bool m_single_shift = false;   // SS3: no Linux console keys, no mouse reports
    bool m_first_parameter = true; // a control sequence's first byte after its introducer
    char m_parameters[4] = {};     // a control sequence's first bytes: 200~ starts a paste
    std::size_t m_parameter_count = 0;
    std::size_t m_terminator_matched = 0;
    std::size_t m_character_bytes = 0;
    std::mbstate_t m_shift{};
};

} // namespace platform
