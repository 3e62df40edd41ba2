/*
 * Reports exhausted memory and probes for it with direct system calls, so neither step needs the
 * C++ heap.
 */
#include "platform/process/out_of_memory.h"

#include "failure/failure.h"
#include "platform/process/exit_for_lack_of_memory.h"

#include <cstddef>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

void exit_for_lack_of_memory()
{
    static constexpr char message[] = "quorvane: out of memory\n";
    [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
    // Skips atexit handlers, static destructors and stdio flushing, which could allocate or write
    // more after the message.
    _exit(failure::exit_code(failure::ExitStatus::out_of_memory));
}

bool memory_is_short()
{
    // More than a locale's or a conversion module's mapping takes.
    constexpr std::size_t probe = 1 << 20;
    void* pages = mmap(nullptr, probe, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return true;
    munmap(pages, probe);
    return false;
}

} // namespace platform
