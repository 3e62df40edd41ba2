/*
 * Writes the out-of-memory message and probes for a shortage through Win32 calls, not the C++
 * heap.
 */
#include "platform/process/out_of_memory.h"

#include "failure/failure.h"
#include "platform/process/exit_for_lack_of_memory.h"
#include <windows.h>

namespace platform {

void exit_for_lack_of_memory()
{
    static constexpr char message[] = "quorvane: out of memory\r\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), message, sizeof message - 1, &written, nullptr);
    ExitProcess(failure::exit_code(failure::ExitStatus::out_of_memory));
}

bool memory_is_short()
{
    // Committing, not just reserving, charges the 1 MiB against the commit limit, so a shortage
    // shows before any page is touched.
    void* pages = VirtualAlloc(nullptr, 1 << 20, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (pages == nullptr) return true;
    VirtualFree(pages, 0, MEM_RELEASE);
    return false;
}

} // namespace platform
