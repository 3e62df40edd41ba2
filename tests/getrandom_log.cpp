// The kernel's getrandom, interposed with LD_PRELOAD for the end-to-end
// tests, to log it or to make it fail.
//
// Logged (tests/memory_test.py, key_fetch_test.py), so that a test knows
// every random byte the program asked the kernel for: each call that
// delivers bytes appends them to the file named by QUORVANE_GETRANDOM_LOG,
// as an 8-byte native count followed by the bytes, written straight from
// the caller's buffer so that this library holds no copy of them.
//
// Failed (getrandom_failure_test.py), as the kernel can fail it:
// QUORVANE_GETRANDOM_FAILS="N HOW" makes the N-th call seen (from 1) fail,
// and with HOW ending in "-on" the calls after it too. HOW is
//   eio, enosys        -1 with that errno, nothing read;
//   eintr              -1 with EINTR, as a signal interrupting the call;
//                      with "-on", every call from then on is interrupted
//                      once, and the call made again goes through, as no
//                      signal interrupts every call for ever;
//   short              one byte read, however many were asked for.
//
// Stopped at the very end (memory_test.py): with QUORVANE_STOP_AT_EXIT set,
// the process stops itself (SIGSTOP) once the program's own clean-up is
// over, so that a test reads what the program leaves in memory, and ends
// when continued. The loader finishes objects in the reverse order of their
// start, and a preloaded library starts before the program that loads it:
// its destructor runs after the program's own, which run after its static
// objects' destructors and the functions registered with atexit.
//
// Linked with -z now: a symbol bound lazily would save the whole register
// file on the stack, among what the tests read.

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

enum class Failure { none, eio, enosys, eintr, short_read };

// What this call is to do; counts the calls seen.
Failure failure_of_this_call()
{
    static long calls = 0;
    ++calls;
    const char* const asked = std::getenv("QUORVANE_GETRANDOM_FAILS");
    if (asked == nullptr) return Failure::none;
    char* how = nullptr;
    const long at = std::strtol(asked, &how, 10);
    while (*how == ' ') ++how;
    const std::size_t length = std::strcspn(how, "-");
    const bool on = std::strcmp(how + length, "-on") == 0;
    if (calls < at || (calls > at && !on)) return Failure::none;
    if (std::strncmp(how, "eio", length) == 0) return Failure::eio;
    if (std::strncmp(how, "enosys", length) == 0) return Failure::enosys;
    if (std::strncmp(how, "eintr", length) == 0) {
        static bool interrupted = false;
        interrupted = !interrupted;
        return interrupted ? Failure::eintr : Failure::none;
    }
    if (std::strncmp(how, "short", length) == 0) return Failure::short_read;
    std::abort();
}

void log_bytes(const void* buffer, long got)
{
    const char* const path = std::getenv("QUORVANE_GETRANDOM_LOG");
    if (got <= 0 || path == nullptr) return;
    const int log = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    // A log that cannot be written ends the test program at once: the test
    // must not go on without the keys.
    if (log < 0) std::abort();
    const std::uint64_t count = static_cast<std::uint64_t>(got);
    if (write(log, &count, sizeof count) != static_cast<ssize_t>(sizeof count) ||
        write(log, buffer, static_cast<std::size_t>(got)) != got)
        std::abort();
    close(log);
}

__attribute__((destructor)) void stop_at_exit()
{
    if (std::getenv("QUORVANE_STOP_AT_EXIT") != nullptr) std::raise(SIGSTOP);
}

} // namespace

extern "C" ssize_t getrandom(void* buffer, std::size_t size, unsigned int flags)
{
    switch (failure_of_this_call()) {
    case Failure::none: break;
    case Failure::eio: errno = EIO; return -1;
    case Failure::enosys: errno = ENOSYS; return -1;
    case Failure::eintr: errno = EINTR; return -1;
    case Failure::short_read: size = size > 0 ? 1 : 0; break;
    }
    const long got = syscall(SYS_getrandom, buffer, size, flags);
    log_bytes(buffer, got);
    return got;
}
