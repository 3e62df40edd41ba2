#pragma once

#include <cstddef>

namespace secure {

// The platform's calls behind SecretMemory.

// Maps `size` bytes of zeroed, page-aligned, private memory, left out of
// core dumps; nullptr when the system has none.
unsigned char* map_secret_pages(std::size_t size);

// Asks the system to keep the pages in RAM; false when it refuses.
bool lock_pages(unsigned char* pages, std::size_t size);

// Gives the pages back, unlocking them first if they were locked.
void unmap_pages(unsigned char* pages, std::size_t size, bool locked);

} // namespace secure
