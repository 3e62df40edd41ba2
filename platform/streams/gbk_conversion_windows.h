#pragma once

#include <optional>
#include <string>

namespace platform {

// GBK (code page 936) to UTF-8, through UTF-16, as the system converts it;
// nothing if the bytes are not whole GBK characters. The texts for a
// console that does not show code page 936 are made with it.
std::optional<std::string> gbk_to_utf8(const std::string& gbk);

} // namespace platform
