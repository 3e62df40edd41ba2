#include "platform/console/terminal_signals_posix.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace platform::terminal_signals {

namespace {

// Read by the handlers: set before they can run, then only flags change.
termios g_saved_mode;
termios g_pause_mode;
volatile sig_atomic_t g_in_pause = 0;
volatile sig_atomic_t g_title_saved = 0;
// The terminal opened anew, non-blocking: an end must not hang on output
// that the terminal does not take (stopped with Ctrl-S, or full), and the
// flag of the shared standard output is the caller's.
int g_terminal = -1;
bool g_stop_ignored = false;
struct sigaction g_previous_stop {};

constexpr int k_ending_signals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
                                    SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE, SIGIO,   SIGPWR};

void restore_and_end(int signal_number)
{
    put_terminal_back();
    std::signal(signal_number, SIG_DFL);
    // Blocked while this handler runs; delivered with its default action
    // as soon as it returns.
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

bool ignored_at_start(int signal_number)
{
    struct sigaction current {};
    return sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void install(int signal_number, void (*handler)(int), struct sigaction* previous)
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read interrupted by a stop and continue returns, and
    // is read again, so that a signal is never taken for a key press.
    sigaction(signal_number, &action, previous);
}

} // namespace

void put_terminal_back()
{
    if (g_in_pause) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_mode);
    if (g_title_saved && g_terminal >= 0) {
        [[maybe_unused]] const ssize_t ignored = write(g_terminal, k_restore_title, sizeof k_restore_title - 1);
    }
}

void guard_session()
{
    if (const char* terminal = ttyname(STDOUT_FILENO)) {
        g_terminal = open(terminal, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    for (const int signal_number : k_ending_signals) {
        if (!ignored_at_start(signal_number)) install(signal_number, restore_and_end, nullptr);
    }
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
        if (!ignored_at_start(signal_number)) install(signal_number, restore_and_end, nullptr);
    }
    g_stop_ignored = ignored_at_start(SIGTSTP);
}

void title_saved()
{
    g_title_saved = 1;
}

bool title_to_restore()
{
    return g_title_saved != 0;
}

void pause_begins(const termios& saved_mode, const termios& pause_mode)
{
    g_saved_mode = saved_mode;
    g_pause_mode = pause_mode;
    g_in_pause = 1;
    if (!g_stop_ignored) install(SIGTSTP, restore_and_stop, &g_previous_stop);
}

void pause_ends()
{
    if (!g_stop_ignored) sigaction(SIGTSTP, &g_previous_stop, nullptr);
    g_in_pause = 0;
}

} // namespace platform::terminal_signals
