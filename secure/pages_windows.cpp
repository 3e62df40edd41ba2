#include "secure/pages.h"

#include <windows.h>

namespace secure {

unsigned char* map_secret_pages(std::size_t size)
{
    // Committed, zeroed pages of the process's own; a crash takes no dump
    // of them (see the process protection).
    return static_cast<unsigned char*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

bool lock_pages(unsigned char* pages, std::size_t size)
{
    // Fails when the working set's minimum is too small: the program goes on.
    return VirtualLock(pages, size) != 0;
}

void unmap_pages(unsigned char* pages, std::size_t size, bool locked)
{
    if (locked) VirtualUnlock(pages, size);
    VirtualFree(pages, 0, MEM_RELEASE);
}

} // namespace secure
