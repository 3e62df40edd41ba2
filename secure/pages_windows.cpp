#include "secure/pages.h"

#include "secure/pages_windows.h"

#include <algorithm>
#include <limits>

namespace secure {

namespace {

// The page of Windows on x64, which VirtualLock counts in.
constexpr std::size_t k_page_size = 4096;

} // namespace

unsigned char* map_secret_pages(std::size_t size)
{
    // Committed, zeroed pages of the process's own; a crash takes no dump
    // of them (see the process protection).
    return static_cast<unsigned char*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

bool lock_pages_with(const PageLockCalls& calls, unsigned char* pages, std::size_t size)
{
    // A process may lock no more pages than its minimum working set holds,
    // less a small overhead, and the default minimum is smaller than the
    // menu's mapping: it grows by the whole mapping first.
    const HANDLE process = GetCurrentProcess();
    const std::size_t whole_pages = (size + k_page_size - 1) / k_page_size * k_page_size;
    SIZE_T minimum = 0;
    SIZE_T maximum = 0;
    // A minimum that cannot grow by that much is left as it is: both sizes
    // at SIZE_T's largest would ask the system to empty the working set.
    if (calls.get_working_set_size(process, &minimum, &maximum) &&
        minimum < std::numeric_limits<SIZE_T>::max() - whole_pages) {
        const SIZE_T raised = minimum + whole_pages;
        // Refused (a quota, a missing privilege): the lock may still be
        // granted within the minimum the process has.
        calls.set_working_set_size(process, raised, std::max(maximum, raised));
    }
    // Still refused: the program goes on with the pages unlocked, wiped all
    // the same, and a crash takes no dump of them.
    return calls.virtual_lock(pages, size) != 0;
}

bool lock_pages(unsigned char* pages, std::size_t size)
{
    const PageLockCalls system_calls{::GetProcessWorkingSetSize, ::SetProcessWorkingSetSize, ::VirtualLock};
    return lock_pages_with(system_calls, pages, size);
}

void unmap_pages(unsigned char* pages, std::size_t size, bool locked)
{
    if (locked) VirtualUnlock(pages, size);
    VirtualFree(pages, 0, MEM_RELEASE);
}

} // namespace secure
