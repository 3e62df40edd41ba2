#pragma once

#include <windows.h>

#include <cstddef>

namespace secure {

// The system's calls that lock the secret pages on Windows, as a table: the
// tests pass one that records them, since the order and the sizes of the
// calls are all that Wine shows (its VirtualLock is mlock, and it keeps no
// working set).
struct PageLockCalls {
    BOOL(WINAPI* get_working_set_size)(HANDLE process, PSIZE_T minimum, PSIZE_T maximum);
    BOOL(WINAPI* set_working_set_size)(HANDLE process, SIZE_T minimum, SIZE_T maximum);
    BOOL(WINAPI* virtual_lock)(LPVOID address, SIZE_T size);
};

// lock_pages through `calls`: the process's minimum working set raised by
// the pages' size from its current value, and its maximum to at least the
// new minimum, then the pages locked. A refused raise still tries the lock;
// returns whether the lock was granted.
bool lock_pages_with(const PageLockCalls& calls, unsigned char* pages, std::size_t size);

} // namespace secure
