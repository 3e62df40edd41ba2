#include "platform/streams/utf8_split_windows.h"

namespace platform {

std::size_t whole_utf8_prefix(const char* data, std::size_t size)
{
    // A character is at most four bytes: its lead byte lies within the
    // last three if it was cut off.
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(data[size - back]);
        if ((byte & 0xC0) == 0x80) continue; // a continuation byte
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

} // namespace platform
