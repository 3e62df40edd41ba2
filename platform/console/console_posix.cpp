#include "platform/console/console.h"
#include "platform/console/key_grammar_posix.h"
#include "platform/console/terminal_signals_posix.h"
#include "platform/process/out_of_memory.h"
#include "secure/secret_memory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <streambuf>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

// The rest of a key still on its way arrives within milliseconds, even
// over a remote connection.
constexpr int k_rest_of_key_ms = 100;

// Whether standard input has more within `timeout_ms`. An interrupted wait
// waits again; a wait that fails ends the key, as a timeout does.
bool input_within(int timeout_ms)
{
    for (;;) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&input, 1, timeout_ms);
        if (ready < 0 && errno == EINTR) continue;
        return ready > 0;
    }
}

// Takes one key from the input the menu reads too: first what its buffer
// already holds, then the descriptor. All the bytes the key sends are
// taken and nothing after them; whatever else the buffer took in stays for
// the menu. A read error goes on as the buffer throws it.
void take_key(std::streambuf& input, const TerminalCharacters& characters)
{
    using traits = std::streambuf::traits_type;
    // The end of the line the last answer was typed on is the answer's,
    // not a key: the menu's read stops just before it.
    if (input.in_avail() > 0 && traits::eq_int_type(input.sgetc(), traits::to_int_type('\n'))) input.sbumpc();
    KeyGrammar grammar(characters);
    for (bool first = true;; first = false) {
        if (!first && input.in_avail() <= 0 && !input_within(k_rest_of_key_ms)) return;
        const traits::int_type next = input.sgetc();
        if (traits::eq_int_type(next, traits::eof())) return;
        const KeyGrammar::Step step = grammar.take(static_cast<unsigned char>(traits::to_char_type(next)));
        if (step == KeyGrammar::Step::ended_before) return;
        input.sbumpc();
        if (step == KeyGrammar::Step::complete) return;
    }
}

// The terminal without echo or line editing for the length of one wait;
// taken before the prompt shows, so that no key pressed after it is echoed
// or held for a whole line.
class KeyWait {
public:
    KeyWait()
    {
        termios saved;
        if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
        termios pause_mode = saved;
        pause_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        pause_mode.c_cc[VMIN] = 1;
        pause_mode.c_cc[VTIME] = 0;
        m_active = terminal_signals::pause_begins(saved, pause_mode);
    }
    ~KeyWait()
    {
        if (m_active) terminal_signals::pause_ends();
    }
    KeyWait(const KeyWait&) = delete;
    KeyWait& operator=(const KeyWait&) = delete;

    bool active() const { return m_active; }

private:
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
    // `signal_stack`: terminal_signals::stack_size() bytes, for an
    // interactive session.
    PosixConsole(std::istream& in, std::ostream& out, std::string pause_prompt, bool interactive, bool escapes,
                 secure::SignalStack signal_stack)
        : m_in(in),
          m_out(out),
          m_pause_prompt(std::move(pause_prompt)),
          m_interactive(interactive),
          m_escapes(escapes),
          m_title("\x1b]0;" + std::string(menu::k_program_name) + '\a'),
          m_characters(TerminalCharacters::of_current_locale())
    {
        if (m_interactive) {
            terminal_signals::guard_session(m_title.c_str(), signal_stack.base);
            install_terminal_restore(terminal_signals::put_terminal_back);
        }
    }

    // The program ends: the terminal's own title comes back, after all
    // that was written before it.
    ~PosixConsole() override
    {
        if (!m_interactive) return;
        m_out.flush();
        terminal_signals::end_session();
    }
    PosixConsole(const PosixConsole&) = delete;
    PosixConsole& operator=(const PosixConsole&) = delete;

    void set_title() override
    {
        if (!m_escapes) return;
        if (!terminal_signals::title_to_restore()) {
            // Marked saved only once the save is out: a signal before that
            // must not take back a title never saved.
            m_out << terminal_signals::k_save_title << std::flush;
            if (m_out.good()) terminal_signals::mark_title_saved();
        }
        m_out << m_title;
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
            KeyWait wait;
            m_out << m_pause_prompt << std::flush;
            if (wait.active()) take_key(*m_in.rdbuf(), m_characters);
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
    std::string m_title;
    TerminalCharacters m_characters;
};

// Only a session on a terminal installs signal handlers.
bool interactive()
{
    return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

} // namespace

std::size_t signal_stack_size()
{
    return interactive() ? terminal_signals::stack_size() : 0;
}

std::size_t signal_stack_room()
{
    return secure::SecretMemory::room_for(terminal_signals::stack_size(), k_signal_stack_alignment);
}

std::unique_ptr<menu::Console> make_system_console(const TerminalLocale&, std::istream& in, std::ostream& out,
                                                   const menu::ConsoleTexts& texts, secure::SignalStack signal_stack)
{
    const bool session = interactive();
    return std::make_unique<PosixConsole>(in, out, texts.pause_prompt, session, session && terminal_takes_escapes(),
                                          signal_stack);
}

} // namespace platform
