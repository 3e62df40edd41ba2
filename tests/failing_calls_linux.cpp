// Loaded into the program with LD_PRELOAD by the end-to-end tests: the
// system call named in QUORVANE_FAILING_CALL ("poll" or "prctl") fails with
// EINVAL, as the kernel may make it fail; every other call is the C
// library's own.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>
#include <sys/prctl.h>

namespace {

bool failing(const char* name)
{
    const char* chosen = std::getenv("QUORVANE_FAILING_CALL");
    return chosen != nullptr && std::strcmp(chosen, name) == 0;
}

} // namespace

extern "C" int poll(pollfd* descriptors, nfds_t count, int timeout_ms)
{
    if (failing("poll")) {
        errno = EINVAL;
        return -1;
    }
    using Poll = int (*)(pollfd*, nfds_t, int);
    static const auto real = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
    return real(descriptors, count, timeout_ms);
}

extern "C" int prctl(int option, ...)
{
    va_list arguments;
    va_start(arguments, option);
    const unsigned long second = va_arg(arguments, unsigned long);
    const unsigned long third = va_arg(arguments, unsigned long);
    const unsigned long fourth = va_arg(arguments, unsigned long);
    const unsigned long fifth = va_arg(arguments, unsigned long);
    va_end(arguments);
    if (failing("prctl")) {
        errno = EINVAL;
        return -1;
    }
    using Prctl = int (*)(int, ...);
    static const auto real = reinterpret_cast<Prctl>(dlsym(RTLD_NEXT, "prctl"));
    return real(option, second, third, fourth, fifth);
}
