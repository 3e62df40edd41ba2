/*
 * Implements wipe() for Windows by handing the range to SecureZeroMemory.
 */
#include "secure/wipe.h"

#include <windows.h>

namespace secure {

void wipe(void* data, std::size_t size)
{
    SecureZeroMemory(data, size);
}

} // namespace secure
