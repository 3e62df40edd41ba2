#pragma once

#include <cstddef>

namespace platform {

// How many bytes at the start of [data, data + size) are whole UTF-8
// characters: a character cut off by the end is left out, to be completed
// by the bytes that follow. Bytes that cannot start or continue a character
// count as whole, so that they are never held back for ever.
std::size_t whole_utf8_prefix(const char* data, std::size_t size);

} // namespace platform
