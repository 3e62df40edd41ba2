#include "platform/process/out_of_memory.h"

#include "platform/process/exit_for_lack_of_memory.h"

#include <atomic>
#include <new>

namespace platform {

namespace {

// Read at the end, which may come from a signal handler: only a lock-free
// atomic is safe there.
std::atomic<TerminalRestore> g_terminal_restore{nullptr};
static_assert(std::atomic<TerminalRestore>::is_always_lock_free);

} // namespace

void end_for_lack_of_memory()
{
    if (const TerminalRestore restore = g_terminal_restore.load()) restore();
    exit_for_lack_of_memory();
}

void end_for_lack_of_memory_on_failed_allocation()
{
    std::set_new_handler(end_for_lack_of_memory);
}

void install_terminal_restore(TerminalRestore restore)
{
    g_terminal_restore.store(restore);
}

} // namespace platform
