#include "secure/pages.h"

#include <sys/mman.h>

namespace secure {

unsigned char* map_secret_pages(std::size_t size)
{
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return nullptr;
    // Left out of any core dump, however one comes to be taken.
    madvise(pages, size, MADV_DONTDUMP);
    return static_cast<unsigned char*>(pages);
}

bool lock_pages(unsigned char* pages, std::size_t size)
{
    // EPERM or ENOMEM under a small RLIMIT_MEMLOCK: the program goes on.
    return mlock(pages, size) == 0;
}

void unmap_pages(unsigned char* pages, std::size_t size, bool locked)
{
    if (locked) munlock(pages, size);
    munmap(pages, size);
}

} // namespace secure
