#pragma once

#include <cstddef>

namespace platform {

// Where one key press ends in what a terminal sends: a key may send several
// bytes (an escape sequence, a character of several bytes), and the pause
// must take exactly that key, leaving whatever was typed after it.
class KeyGrammar {
public:
    // How the terminal encodes characters beyond ASCII.
    enum class Encoding { single_byte, utf8, gb18030 };

    explicit KeyGrammar(Encoding encoding) : m_encoding(encoding) {}

    // Takes the next byte of the key; true once the key is complete. A
    // byte that cannot continue what came before completes the key too.
    bool complete_after(unsigned char byte);

private:
    enum class State {
        first,
        escape,
        control_sequence,
        console_function_key,
        single_shift,
        trailing,
        gb_second,
        trailing_gb,
    };

    Encoding m_encoding;
    State m_state = State::first;
    std::size_t m_trailing = 0;
};

// The encoding a locale's codeset names.
KeyGrammar::Encoding encoding_of_codeset(const char* codeset);

} // namespace platform
