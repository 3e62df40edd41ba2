#include "platform/console/terminal_signals_posix.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace platform::terminal_signals {

namespace {

// Read by the handlers: set before they can run, then only the flags
// change, each with the handlers held off or from a handler, which holds
// off every other.
termios g_saved_mode;
termios g_pause_mode;
volatile sig_atomic_t g_in_pause = 0;
volatile sig_atomic_t g_title_saved = 0;
// A stop put the title back: continuing in the foreground saves it again.
volatile sig_atomic_t g_title_taken_by_stop = 0;
// The terminal opened anew, non-blocking, so that an end does not hang on
// output the terminal does not take (stopped with Ctrl-S, or full), and
// the flag of the shared standard output stays the caller's. Where the
// program's user may not open it (after su or sudo -u), standard output
// serves.
int g_terminal = -1;
char g_title[64];
std::size_t g_title_length = 0;

// How long an end waits for a terminal slow to take its last bytes.
constexpr int k_restore_wait_ms = 1000;

// The deepest the handlers' own calls go (tcsetattr, poll, write, raise,
// sigaction), with a wide margin; and the stack's alignment.
constexpr std::size_t k_handlers_own_use = 8192;
constexpr std::size_t k_stack_alignment = 64;

// Every signal but those of a background job's terminal use: a handler
// that touched the terminal from the background would stop rather than
// change the shell's mode unnoticed.
sigset_t handled_together()
{
    sigset_t set;
    sigfillset(&set);
    sigdelset(&set, SIGTTOU);
    sigdelset(&set, SIGTTIN);
    return set;
}

// The handlers held off for the length of a change to the state they read.
class HandlersHeldOff {
public:
    HandlersHeldOff()
    {
        const sigset_t set = handled_together();
        sigprocmask(SIG_BLOCK, &set, &m_previous);
    }
    ~HandlersHeldOff() { sigprocmask(SIG_SETMASK, &m_previous, nullptr); }
    HandlersHeldOff(const HandlersHeldOff&) = delete;
    HandlersHeldOff& operator=(const HandlersHeldOff&) = delete;

private:
    sigset_t m_previous;
};

// Whether the program may change the terminal without being stopped for
// it: its process group is the foreground one, or the terminal is not its
// controlling terminal at all.
bool owns_terminal()
{
    const pid_t foreground = tcgetpgrp(STDIN_FILENO);
    return foreground < 0 || foreground == getpgrp();
}

int elapsed_ms(const timespec& start)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int>((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000);
}

// Writes all of `data` unless the terminal takes none of it for a while;
// true when it was all written.
bool write_to_terminal(const char* data, std::size_t size)
{
    const int fd = g_terminal >= 0 ? g_terminal : STDOUT_FILENO;
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    while (size > 0) {
        const int waited = elapsed_ms(start);
        if (waited >= k_restore_wait_ms) return false;
        // Waiting first: standard output may be blocking.
        pollfd output{fd, POLLOUT, 0};
        const int ready = poll(&output, 1, k_restore_wait_ms - waited);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (output.revents & POLLOUT) == 0) return false;
        const ssize_t written = write(fd, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
        } else if (written == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            return false;
        }
    }
    return true;
}

void put_title_back()
{
    if (!g_title_saved) return;
    g_title_saved = 0;
    write_to_terminal(k_restore_title, sizeof k_restore_title - 1);
}

void install(int signal_number, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    // No handler runs inside another: each takes the state whole.
    action.sa_mask = handled_together();
    // On the stack in the secret memory: never a frame of saved registers
    // on the program's own stack, which is neither locked nor wiped.
    action.sa_flags = SA_ONSTACK;
    // No SA_RESTART: a read interrupted by a stop and continue returns, and
    // is read again, so that a signal is never taken for a key press.
    sigaction(signal_number, &action, nullptr);
}

void take_default(int signal_number)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

void restore_and_end(int signal_number)
{
    put_terminal_back();
    take_default(signal_number);
    // Blocked while this handler runs; delivered with its default action
    // (a core for a fault, where cores are allowed) as soon as it returns.
    raise(signal_number);
}

// After a continue in the foreground: the pause's mode and the program's
// title again, as the stop left them.
void take_terminal_again()
{
    if (!owns_terminal()) return;
    if (g_in_pause) tcsetattr(STDIN_FILENO, TCSANOW, &g_pause_mode);
    if (g_title_taken_by_stop) {
        g_title_taken_by_stop = 0;
        if (write_to_terminal(k_save_title, sizeof k_save_title - 1)) {
            g_title_saved = 1;
            write_to_terminal(g_title, g_title_length);
        }
    }
}

void continued(int)
{
    const int saved_errno = errno;
    take_terminal_again();
    errno = saved_errno;
}

void restore_and_stop(int signal_number)
{
    const int saved_errno = errno;
    // In the background the terminal is the shell's, which put its own
    // mode back when it took it.
    if (owns_terminal()) {
        if (g_in_pause) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_mode);
        if (g_title_saved) {
            put_title_back();
            g_title_taken_by_stop = 1;
        }
    }
    take_default(signal_number);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signal_number);
    raise(signal_number);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr); // stops here until continued
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    install(signal_number, restore_and_stop);
    // Continued, or never stopped (an orphaned process group's stop is
    // dropped). Continued in the background, SIGCONT's handler does this
    // when the shell brings the program back.
    take_terminal_again();
    errno = saved_errno;
}

bool ignored_at_start(int signal_number)
{
    struct sigaction current {};
    return sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// Whether a signal's default action ends the process: all but those that
// stop, continue, or are ignored by default.
bool ends_by_default(int signal_number)
{
    switch (signal_number) {
    case SIGCHLD:
    case SIGCONT:
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGURG:
    case SIGWINCH: return false;
    default: return true;
    }
}

} // namespace

void put_terminal_back()
{
    const int saved_errno = errno;
    if (g_in_pause && owns_terminal()) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_mode);
    g_in_pause = 0;
    g_title_taken_by_stop = 0;
    put_title_back();
    errno = saved_errno;
}

std::size_t stack_size()
{
    long frame = -1;
#ifdef _SC_MINSIGSTKSZ
    frame = sysconf(_SC_MINSIGSTKSZ);
#endif
    if (frame <= 0) frame = SIGSTKSZ;
    const std::size_t size = static_cast<std::size_t>(frame) + k_handlers_own_use;
    return (size + k_stack_alignment - 1) / k_stack_alignment * k_stack_alignment;
}

void guard_session(const char* title, unsigned char* stack)
{
    stack_t alternate{};
    alternate.ss_sp = stack;
    alternate.ss_size = stack_size();
    // Refused only for a size below the system's minimum, which stack_size()
    // is not; the handlers would then run on the program's stack, as they
    // do without one.
    if (stack != nullptr) sigaltstack(&alternate, nullptr);

    g_title_length = std::min(std::strlen(title), sizeof g_title);
    std::memcpy(g_title, title, g_title_length);
    if (const char* terminal = ttyname(STDOUT_FILENO)) {
        g_terminal = open(terminal, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    // Every signal number, rather than a list: sigaction refuses SIGKILL,
    // SIGSTOP and the C library's own real-time signals, which stay as
    // they are.
    for (int signal_number = 1; signal_number <= SIGRTMAX; ++signal_number) {
        if (ends_by_default(signal_number) && !ignored_at_start(signal_number)) {
            install(signal_number, restore_and_end);
        }
    }
    if (!ignored_at_start(SIGTSTP)) install(SIGTSTP, restore_and_stop);
    if (!ignored_at_start(SIGCONT)) install(SIGCONT, continued);
}

void mark_title_saved()
{
    HandlersHeldOff held;
    g_title_taken_by_stop = 0;
    g_title_saved = 1;
}

bool title_to_restore()
{
    return g_title_saved != 0;
}

void end_session()
{
    HandlersHeldOff held;
    g_title_taken_by_stop = 0;
    put_title_back();
}

bool pause_begins(const termios& saved_mode, const termios& pause_mode)
{
    HandlersHeldOff held;
    g_saved_mode = saved_mode;
    g_pause_mode = pause_mode;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &pause_mode) != 0) return false;
    g_in_pause = 1;
    return true;
}

void pause_ends()
{
    // A stop between the mode's restore and the state's change would take
    // the pause's mode again on continuing, after the pause.
    HandlersHeldOff held;
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_mode);
    g_in_pause = 0;
}

} // namespace platform::terminal_signals
