// The kernel's getrandom, interposed with LD_PRELOAD for tests/memory_test.py
// so that the test knows every random byte the program asked the kernel
// for: its keys. Each call that delivers bytes appends them to the file
// named by QUORVANE_GETRANDOM_LOG, as an 8-byte native count followed by the
// bytes, written straight from the caller's buffer so that this library
// holds no copy of them.

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

extern "C" ssize_t getrandom(void* buffer, std::size_t size, unsigned int flags)
{
    const long got = syscall(SYS_getrandom, buffer, size, flags);
    const char* const path = std::getenv("QUORVANE_GETRANDOM_LOG");
    if (got > 0 && path != nullptr) {
        const int log = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        // A log that cannot be written ends the test program at once: the
        // test must not go on without the keys.
        if (log < 0) std::abort();
        const std::uint64_t count = static_cast<std::uint64_t>(got);
        if (write(log, &count, sizeof count) != static_cast<ssize_t>(sizeof count) ||
            write(log, buffer, static_cast<std::size_t>(got)) != got)
            std::abort();
        close(log);
    }
    return got;
}
