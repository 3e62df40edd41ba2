#include "platform/console/key_grammar_posix.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>

namespace platform {

namespace {

constexpr unsigned char k_escape = 0x1b;
constexpr unsigned char k_bell = 0x07;
constexpr unsigned char k_cancel = 0x18;
constexpr unsigned char k_substitute = 0x1a;

// The 8-bit forms of the introducers (ECMA-48), where the locale leaves
// them controls.
constexpr unsigned char k_csi = 0x9b;
constexpr unsigned char k_ss3 = 0x8f;
constexpr unsigned char k_string_terminator = 0x9c;

bool starts_string(unsigned char byte)
{
    // DCS, SOS, OSC, PM, APC
    return byte == 0x90 || byte == 0x98 || byte == 0x9d || byte == 0x9e || byte == 0x9f;
}

// The same after ESC: P, X, ], ^, _.
bool starts_string_after_escape(unsigned char byte)
{
    return byte == 'P' || byte == 'X' || byte == ']' || byte == '^' || byte == '_';
}

// What a bracketed paste ends with.
constexpr unsigned char k_paste_end[] = {k_escape, '[', '2', '0', '1', '~'};

// Whether the character begun in `shift` can still be completed within
// `bytes_left` more bytes. The C library's measure of some codesets takes a
// byte that no character continues with until the character's last byte
// (GB18030's four-byte form, at its third byte), which would swallow what
// was typed after a broken character.
bool can_complete(const std::mbstate_t& shift, std::size_t bytes_left)
{
    if (bytes_left == 0) return false;
    for (int offset = 0; offset < 256; ++offset) {
        // Continuation bytes first: most prefixes are completed at once.
        const char candidate = static_cast<char>((0x80 + offset) & 0xff);
        std::mbstate_t next = shift;
        const std::size_t measured = std::mbrlen(&candidate, 1, &next);
        if (measured == static_cast<std::size_t>(-1)) continue;
        if (measured != static_cast<std::size_t>(-2) || can_complete(next, bytes_left - 1)) return true;
    }
    return false;
}

// How many more bytes the search looks ahead: no codeset's character needs
// more after its first byte, and UTF-8's longer forms are refused early.
std::size_t bytes_to_search(std::size_t bytes_taken)
{
    const std::size_t longest = MB_CUR_MAX;
    return bytes_taken >= longest ? 0 : std::min<std::size_t>(longest - bytes_taken, 3);
}

} // namespace

TerminalCharacters TerminalCharacters::of_current_locale()
{
    TerminalCharacters characters;
    characters.multi_byte = MB_CUR_MAX > 1;
    for (int byte = 0x80; byte <= 0x9f; ++byte) {
        const std::wint_t wide = std::btowc(byte);
        characters.c1_controls[static_cast<std::size_t>(byte - 0x80)] = wide == WEOF || !std::iswprint(wide);
    }
    return characters;
}

KeyGrammar::KeyGrammar(const TerminalCharacters& characters) : m_characters(characters) {}

KeyGrammar::Step KeyGrammar::take(unsigned char byte)
{
    Step step = Step::complete;
    switch (m_state) {
    case State::first: step = first_byte(byte); break;
    case State::escape:
    case State::escape_after_alt: step = after_escape(byte); break;
    case State::control_sequence: step = control_sequence(byte); break;
    case State::console_function_key:
        // A letter: ESC [ [ A is F1.
        step = byte >= 0x40 && byte <= 0x7e ? Step::complete : Step::ended_before;
        break;
    case State::mouse:
        // Button, column and row, each 32 and more.
        if (byte < 0x20) step = Step::ended_before;
        else step = --m_left == 0 ? Step::complete : Step::more;
        break;
    case State::string: step = string_byte(byte); break;
    case State::string_escape: step = byte == '\\' ? Step::complete : Step::ended_before; break;
    case State::paste: step = paste_byte(byte); break;
    case State::multi_byte: {
        const char c = static_cast<char>(byte);
        const std::size_t measured = std::mbrlen(&c, 1, &m_shift);
        ++m_character_bytes;
        if (measured == static_cast<std::size_t>(-2)) {
            step = can_complete(m_shift, bytes_to_search(m_character_bytes)) ? Step::more : Step::ended_before;
        } else if (measured == static_cast<std::size_t>(-1)) {
            step = Step::ended_before;
        } else {
            step = Step::complete;
        }
        break;
    }
    case State::utf8: step = utf8_continuation(byte); break;
    }
    if (step == Step::ended_before) return step;
    // A string or a paste never holds the menu's input for longer than this.
    if (++m_taken >= k_longest_key) return Step::complete;
    return step;
}

KeyGrammar::Step KeyGrammar::first_byte(unsigned char byte)
{
    if (byte == k_escape) {
        m_state = State::escape;
        return Step::more;
    }
    if (!m_characters.multi_byte && byte >= 0x80 && byte <= 0x9f && m_characters.c1_controls[byte - 0x80u]) {
        if (byte == k_csi) return start_control_sequence(false);
        if (byte == k_ss3) return start_control_sequence(true);
        if (starts_string(byte)) {
            m_state = State::string;
            return Step::more;
        }
        return Step::complete;
    }
    return character_start(byte);
}

KeyGrammar::Step KeyGrammar::after_escape(unsigned char byte)
{
    if (byte == '[') return start_control_sequence(false);
    if (byte == 'O') return start_control_sequence(true);
    if (starts_string_after_escape(byte)) {
        m_state = State::string;
        return Step::more;
    }
    if (byte == k_escape) {
        // Alt with a key that sends ESC itself: an arrow, Escape. A third
        // ESC is another key.
        if (m_state == State::escape_after_alt) return Step::ended_before;
        m_state = State::escape_after_alt;
        return Step::more;
    }
    // Alt with a character, of one byte or several.
    return character_start(byte);
}

KeyGrammar::Step KeyGrammar::start_control_sequence(bool single_shift)
{
    m_state = State::control_sequence;
    m_single_shift = single_shift;
    m_first_parameter = true;
    m_parameter_count = 0;
    return Step::more;
}

KeyGrammar::Step KeyGrammar::character_start(unsigned char byte)
{
    if (m_characters.multi_byte) {
        m_shift = std::mbstate_t{};
        const char c = static_cast<char>(byte);
        if (std::mbrlen(&c, 1, &m_shift) != static_cast<std::size_t>(-2)) return Step::complete;
        m_character_bytes = 1;
        if (!can_complete(m_shift, bytes_to_search(m_character_bytes))) return Step::complete;
        m_state = State::multi_byte;
        return Step::more;
    }
    // A single-byte locale on a terminal that sends UTF-8 all the same (the
    // C locale over ssh, in a container): a well-formed UTF-8 character is
    // one key. Each lead byte allows its own first continuation range, so
    // that overlong and surrogate forms are not taken.
    if (byte >= 0xc2 && byte <= 0xdf) m_left = 1;
    else if (byte >= 0xe0 && byte <= 0xef) m_left = 2;
    else if (byte >= 0xf0 && byte <= 0xf4) m_left = 3;
    else return Step::complete;
    m_low = byte == 0xe0 ? 0xa0 : byte == 0xf0 ? 0x90 : 0x80;
    m_high = byte == 0xed ? 0x9f : byte == 0xf4 ? 0x8f : 0xbf;
    m_state = State::utf8;
    return Step::more;
}

KeyGrammar::Step KeyGrammar::utf8_continuation(unsigned char byte)
{
    if (byte < m_low || byte > m_high) return Step::ended_before;
    m_low = 0x80;
    m_high = 0xbf;
    return --m_left == 0 ? Step::complete : Step::more;
}

KeyGrammar::Step KeyGrammar::control_sequence(unsigned char byte)
{
    const bool first = m_first_parameter;
    m_first_parameter = false;
    if (first && !m_single_shift) {
        // The Linux console's function keys, and a mouse report.
        if (byte == '[') {
            m_state = State::console_function_key;
            return Step::more;
        }
        if (byte == 'M') {
            m_state = State::mouse;
            m_left = 3;
            return Step::more;
        }
    }
    // Parameters (0x30 to 0x3f) and intermediates (0x20 to 0x2f).
    if (byte >= 0x20 && byte <= 0x3f) {
        if (m_parameter_count < sizeof m_parameters) m_parameters[m_parameter_count] = static_cast<char>(byte);
        ++m_parameter_count;
        return Step::more;
    }
    // A final byte.
    if (byte >= 0x40 && byte <= 0x7e) {
        const bool paste_starts = !m_single_shift && byte == '~' && m_parameter_count == 3 && m_parameters[0] == '2' &&
                                  m_parameters[1] == '0' && m_parameters[2] == '0';
        if (!paste_starts) return Step::complete;
        m_state = State::paste;
        m_terminator_matched = 0;
        return Step::more;
    }
    return Step::ended_before;
}

KeyGrammar::Step KeyGrammar::string_byte(unsigned char byte)
{
    if (byte == k_bell || byte == k_cancel || byte == k_substitute) return Step::complete;
    if (!m_characters.multi_byte && byte == k_string_terminator && m_characters.c1_controls[byte - 0x80u]) {
        return Step::complete;
    }
    if (byte == k_escape) m_state = State::string_escape;
    return Step::more;
}

KeyGrammar::Step KeyGrammar::paste_byte(unsigned char byte)
{
    if (byte == k_paste_end[m_terminator_matched]) {
        if (++m_terminator_matched == sizeof k_paste_end) return Step::complete;
    } else {
        m_terminator_matched = byte == k_escape ? 1 : 0;
    }
    return Step::more;
}

} // namespace platform
