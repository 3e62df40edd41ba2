#pragma once

#include <cstddef>

namespace secure {

// Overwrites memory that held random bytes, a key or password characters
// with zeros, with the platform's own wipe, which the compiler may not drop
// as a dead store.
void wipe(void* data, std::size_t size);

} // namespace secure
