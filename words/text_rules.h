#pragma once

#include <cstddef>
#include <string_view>

namespace words {

// Valid UTF-8 by RFC 3629 (no overlong form, no surrogate, nothing above
// U+10FFFF) holding no C0 or C1 control character and no DEL.
bool is_clean_utf8(std::string_view text);

// The first thing in a text that is_clean_utf8 refuses, for a message that
// says which: bytes that are not valid UTF-8, or a control character (its
// code point in `control`).
struct TextFault {
    enum class Kind { none, not_utf8, control };
    Kind kind = Kind::none;
    char32_t control = 0;
};
TextFault first_fault(std::string_view text);

// The length of the longest text of 1 to size - 1 bytes that is both the
// beginning and the end of `text` (its longest border), 0 if there is none.
// A delimiter with a border could print the same text from two draws:
// "--" between "a" and "-b" or between "a-" and "b".
std::size_t longest_border(std::string_view text);

} // namespace words
