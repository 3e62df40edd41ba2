#include "platform/console.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

// The terminal settings to put back if a signal ends or stops the program
// while a pause has the terminal in its own mode. Only touched while the
// pause's handlers are installed.
struct termios g_saved_mode;
struct termios g_pause_mode;

constexpr int k_ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void restore_and_end(int signal_number)
{
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_mode);
    std::signal(signal_number, SIG_DFL);
    // Delivered with its default action as soon as this handler returns.
    raise(signal_number);
}

void restore_and_stop(int signal_number)
{
    const int saved_errno = errno;
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_mode);
    std::signal(signal_number, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signal_number);
    raise(signal_number);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr); // stops here until continued
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    struct sigaction again {};
    again.sa_handler = restore_and_stop;
    sigemptyset(&again.sa_mask);
    sigaction(signal_number, &again, nullptr);
    // Continued: the wait goes on in the pause's mode.
    tcsetattr(STDIN_FILENO, TCSANOW, &g_pause_mode);
    errno = saved_errno;
}

// Installs the handlers for the length of one wait and puts the previous
// ones back afterwards.
class PauseSignals {
public:
    PauseSignals()
    {
        install(SIGTSTP, restore_and_stop, m_previous_stop);
        for (std::size_t i = 0; i < std::size(k_ending_signals); ++i) {
            install(k_ending_signals[i], restore_and_end, m_previous[i]);
        }
    }
    ~PauseSignals()
    {
        sigaction(SIGTSTP, &m_previous_stop, nullptr);
        for (std::size_t i = 0; i < std::size(k_ending_signals); ++i) {
            sigaction(k_ending_signals[i], &m_previous[i], nullptr);
        }
    }
    PauseSignals(const PauseSignals&) = delete;
    PauseSignals& operator=(const PauseSignals&) = delete;

private:
    static void install(int signal_number, void (*handler)(int), struct sigaction& previous)
    {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: an interrupted read returns and is read again, so
        // a signal is never taken for a key press.
        sigaction(signal_number, &action, &previous);
    }

    struct sigaction m_previous_stop {};
    struct sigaction m_previous[std::size(k_ending_signals)]{};
};

// The terminal without echo or line editing for the length of one wait,
// with the signal handlers that put it back; taken before the prompt shows,
// so that no key pressed after it is echoed or held for a whole line.
class KeyWait {
public:
    KeyWait()
    {
        if (tcgetattr(STDIN_FILENO, &g_saved_mode) != 0) return;
        g_pause_mode = g_saved_mode;
        g_pause_mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        g_pause_mode.c_cc[VMIN] = 1;
        g_pause_mode.c_cc[VTIME] = 0;
        m_signals.emplace();
        m_active = tcsetattr(STDIN_FILENO, TCSANOW, &g_pause_mode) == 0;
    }
    ~KeyWait()
    {
        if (m_active) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_mode);
    }
    KeyWait(const KeyWait&) = delete;
    KeyWait& operator=(const KeyWait&) = delete;

    // Reads one key, then drops the rest of what that key sent (an arrow
    // key or an input method sends several bytes, which must not become the
    // next menu choice).
    void read_key()
    {
        if (!m_active) return;
        unsigned char key[64];
        for (;;) {
            const ssize_t got = read(STDIN_FILENO, key, sizeof key);
            if (got >= 0 || errno != EINTR) break;
        }
        // The rest of a key's sequence arrives within milliseconds, even
        // over a remote connection; a bounded number of rounds keeps a held
        // key from keeping the pause here.
        pollfd input{STDIN_FILENO, POLLIN, 0};
        for (int round = 0; round < 64 && poll(&input, 1, 30) > 0 && (input.revents & POLLIN); ++round) {
            if (read(STDIN_FILENO, key, sizeof key) <= 0) break;
        }
    }

private:
    std::optional<PauseSignals> m_signals;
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
          m_escapes(escapes)
    {
    }

    void set_title() override
    {
        if (m_escapes) m_out << "\x1b]0;" << menu::k_program_name << '\a';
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
