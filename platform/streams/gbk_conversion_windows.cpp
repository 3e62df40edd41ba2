/*
 * Converts GBK to UTF-8 by way of UTF-16, calling the system twice for each step: once to measure,
 * once to fill a string of that size.
 */
#include "platform/streams/gbk_conversion_windows.h"

#include <windows.h>

namespace platform {

std::optional<std::string> gbk_to_utf8(const std::string& gbk)
{
    // MultiByteToWideChar fails on a length of zero, which would make an empty text look refused.
    if (gbk.empty()) return gbk;
    const int wide_size =
        MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
    if (wide_size <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
    MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, gbk.data(), static_cast<int>(gbk.size()), wide.data(), wide_size);
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::nullopt;
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

} // namespace platform
