#include "composer/secure_wipe.h"

#include <cstring>

namespace composer {

void secure_wipe(void* data, std::size_t size)
{
    // A volatile function pointer keeps the optimiser from proving the
    // memset dead; this works alike on glibc and on MinGW, which lacks
    // explicit_bzero.
    static void* (*const volatile wipe)(void*, int, std::size_t) = std::memset;
    wipe(data, 0, size);
}

} // namespace composer
