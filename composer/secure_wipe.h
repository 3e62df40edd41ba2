#pragma once

#include <cstddef>

namespace composer {

// Overwrites memory that held random bytes or password characters with
// zeros, in a way the compiler may not drop as a dead store.
void secure_wipe(void* data, std::size_t size);

} // namespace composer
