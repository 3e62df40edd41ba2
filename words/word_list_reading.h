#pragma once

#include "words/word_list.h"

#include <cstddef>
#include <string_view>

namespace words {

// The largest word list file read, blanks included: it bounds a list below
// 2^25 words.
inline constexpr std::size_t k_largest_list_file = std::size_t{64} * 1024 * 1024;

// The words of a list file's bytes, read in binary: a leading UTF-8
// byte-order mark skipped; one word a line, with ASCII space, tab, CR, VT
// and FF trimmed at both ends; empty lines ignored, a last line without an
// end of line counted; each distinct word (byte for byte) once, in the
// order of its first line. Throws failure::BadWordList, its message naming
// the list as `shown_name` and the line, for a word that is not valid UTF-8
// or holds a control character, for fewer than two distinct words, or for
// more than k_largest_list_file bytes.
WordList read_word_list(std::string_view bytes, std::string_view shown_name);

} // namespace words
