#pragma once

#include <cstddef>

namespace composer {

// Fills out with bytes from the operating system's cryptographically secure
// random source. Throws RandomSourceError when the source fails; there is no
// fallback to a weaker source.
void read_system_random(unsigned char* out, std::size_t size);

} // namespace composer
