#include "platform/console/key_grammar_posix.h"

#include <cctype>

namespace platform {

bool KeyGrammar::complete_after(unsigned char byte)
{
    switch (m_state) {
    case State::first:
        if (byte == 0x1b) {
            m_state = State::escape;
            return false;
        }
        if (m_encoding == Encoding::utf8 && byte >= 0xc2 && byte <= 0xf4) {
            m_trailing = byte >= 0xf0 ? 3 : byte >= 0xe0 ? 2 : 1;
            m_state = State::trailing;
            return false;
        }
        if (m_encoding == Encoding::gb18030 && byte >= 0x81 && byte <= 0xfe) {
            m_state = State::gb_second;
            return false;
        }
        return true;
    case State::escape:
        // ESC [ starts a control sequence, ESC O a single shift (SS3);
        // anything else is one character with Alt.
        if (byte == '[') m_state = State::control_sequence;
        else if (byte == 'O') m_state = State::single_shift;
        else return true;
        return false;
    case State::control_sequence:
        // The Linux console's function keys are ESC [ [ and one letter.
        if (byte == '[') {
            m_state = State::console_function_key;
            return false;
        }
        // Parameters and intermediates (0x20 to 0x3f) up to a final byte;
        // anything else ends a broken sequence.
        return byte < 0x20 || byte > 0x3f;
    case State::console_function_key:
    case State::single_shift:
        return true;
    case State::trailing:
        if ((byte & 0xc0) != 0x80) return true;
        return --m_trailing == 0;
    case State::gb_second:
        // A digit makes it a four-byte character: two bytes more.
        if (byte >= 0x30 && byte <= 0x39) {
            m_trailing = 2;
            m_state = State::trailing_gb;
            return false;
        }
        return true;
    case State::trailing_gb:
        return --m_trailing == 0;
    }
    return true;
}

KeyGrammar::Encoding encoding_of_codeset(const char* codeset)
{
    const auto is = [codeset](const char* name) {
        std::size_t i = 0;
        for (; codeset[i] != '\0' && name[i] != '\0'; ++i) {
            if (std::toupper(static_cast<unsigned char>(codeset[i])) != name[i]) return false;
        }
        return codeset[i] == name[i];
    };
    if (is("UTF-8") || is("UTF8")) return KeyGrammar::Encoding::utf8;
    if (is("GB18030") || is("GBK") || is("GB2312") || is("EUC-CN") || is("CP936")) {
        return KeyGrammar::Encoding::gb18030;
    }
    return KeyGrammar::Encoding::single_byte;
}

} // namespace platform
