// Loaded into the program with LD_PRELOAD by the end-to-end tests: the
// call named in QUORVANE_FAILING_CALL fails as the kernel may make it fail;
// every other call is the C library's own.
//   "poll", "prctl"  every call fails with EINVAL;
//   "write"          standard output's Nth write fails with ENOSPC, as on a
//                    full disk, N given by QUORVANE_FAILING_WRITE (1 when
//                    unset), counted from the first; the others, and every
//                    write to another descriptor, go through.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

bool failing(const char* name)
{
    const char* chosen = std::getenv("QUORVANE_FAILING_CALL");
    return chosen != nullptr && std::strcmp(chosen, name) == 0;
}

// Which of standard output's writes fails: QUORVANE_FAILING_WRITE, or the
// first.
unsigned long refused_write()
{
    const char* chosen = std::getenv("QUORVANE_FAILING_WRITE");
    return chosen != nullptr ? std::strtoul(chosen, nullptr, 10) : 1;
}

} // namespace

extern "C" ssize_t write(int descriptor, const void* data, size_t size)
{
    if (descriptor == STDOUT_FILENO && failing("write")) {
        static unsigned long writes = 0;
        if (++writes == refused_write()) {
            errno = ENOSPC;
            return -1;
        }
    }
    using Write = ssize_t (*)(int, const void*, size_t);
    static const auto real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
    return real(descriptor, data, size);
}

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
