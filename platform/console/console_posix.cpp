#include "platform/console/console.h"
#include "platform/console/key_grammar_posix.h"
#include "platform/console/terminal_signals_posix.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

// The rest of a key still on its way arrives within milliseconds, even
// over a remote connection.
constexpr int k_rest_of_key_ms = 100;

// One byte of standard input within `timeout_ms` (-1: however long it
// takes); false at a timeout, the end of input or a read error. Neither an
// interrupted wait nor a descriptor left non-blocking is a key press.
bool read_byte(unsigned char& byte, int timeout_ms)
{
    for (;;) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&input, 1, timeout_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t got = read(STDIN_FILENO, &byte, 1);
        if (got == 1) return true;
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        return false;
    }
}

// The terminal without echo or line editing for the length of one wait;
// taken before the prompt shows, so that no key pressed after it is echoed
// or held for a whole line.
class KeyWait {
public:
    explicit KeyWait(KeyGrammar::Encoding encoding) : m_encoding(encoding)
    {
        termios saved;
        if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
        termios pause_mode = saved;
        pause_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        pause_mode.c_cc[VMIN] = 1;
        pause_mode.c_cc[VTIME] = 0;
        m_saved = saved;
        terminal_signals::pause_begins(saved, pause_mode);
        m_active = tcsetattr(STDIN_FILENO, TCSANOW, &pause_mode) == 0;
        if (!m_active) terminal_signals::pause_ends();
    }
    ~KeyWait()
    {
        if (!m_active) return;
        tcsetattr(STDIN_FILENO, TCSANOW, &m_saved);
        terminal_signals::pause_ends();
    }
    KeyWait(const KeyWait&) = delete;
    KeyWait& operator=(const KeyWait&) = delete;

    // Takes one key, all the bytes it sends and nothing after them: what
    // is typed next stays for the menu.
    void read_key()
    {
        if (!m_active) return;
        KeyGrammar grammar(m_encoding);
        unsigned char byte = 0;
        if (!read_byte(byte, -1)) return;
        while (!grammar.complete_after(byte) && read_byte(byte, k_rest_of_key_ms)) {
        }
    }

private:
    KeyGrammar::Encoding m_encoding;
    termios m_saved{};
    bool m_active = false;
};

// A terminal that does not interpret escape sequences would show them as
// junk: TERM unset or "dumb" gets none.
bool terminal_takes_escapes()
{
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

class PosixConsole final : public menu::Console {
public:
    PosixConsole(std::istream& in, std::ostream& out, std::string pause_prompt, bool interactive, bool escapes)
        : m_in(in), m_out(out), m_pause_prompt(std::move(pause_prompt)), m_interactive(interactive),
          m_escapes(escapes), m_encoding(encoding_of_codeset(nl_langinfo(CODESET)))
    {
        if (m_interactive) terminal_signals::guard_session();
    }

    // The program ends: the terminal's own title comes back.
    ~PosixConsole() override
    {
        if (!terminal_signals::title_to_restore()) return;
        m_out << terminal_signals::k_restore_title;
        m_out.flush();
    }
    PosixConsole(const PosixConsole&) = delete;
    PosixConsole& operator=(const PosixConsole&) = delete;

    void set_title() override
    {
        if (!m_escapes) return;
        if (!terminal_signals::title_to_restore()) {
            m_out << terminal_signals::k_save_title;
            terminal_signals::title_saved();
        }
        m_out << "\x1b]0;" << menu::k_program_name << '\a';
    }

    void clear_screen() override
    {
        // Home, erase the screen, erase the scrollback: the last password
        // does not survive anywhere on the terminal.
        if (m_escapes) m_out << "\x1b[H\x1b[2J\x1b[3J";
    }

    void pause() override
    {
        // Piped input is never consumed by a pause, and neither a pipe nor
        // the end of input can deliver a key press.
        if (m_interactive && !m_in.eof() && !m_in.bad()) {
            KeyWait wait(m_encoding);
            m_out << m_pause_prompt << std::flush;
            wait.read_key();
        } else {
            m_out << m_pause_prompt;
        }
        m_out << std::endl;
    }

private:
    std::istream& m_in;
    std::ostream& m_out;
    std::string m_pause_prompt;
    bool m_interactive;
    bool m_escapes;
    KeyGrammar::Encoding m_encoding;
};

} // namespace

std::unique_ptr<menu::Console> make_system_console(std::istream& in, std::ostream& out,
                                                   const menu::ConsoleTexts& texts)
{
    const bool interactive = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
    return std::make_unique<PosixConsole>(in, out, texts.pause_prompt, interactive,
                                          interactive && terminal_takes_escapes());
}

} // namespace platform
