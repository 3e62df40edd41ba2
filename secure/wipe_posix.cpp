/*
 * Implements wipe() for POSIX systems on the C library's explicit_bzero.
 */
#include "secure/wipe.h"

#include <string.h>

namespace secure {

void wipe(void* data, std::size_t size)
{
    explicit_bzero(data, size);
}

} // namespace secure
