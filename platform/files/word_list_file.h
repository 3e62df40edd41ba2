#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// The bytes of the file at `path` (UTF-8 on every platform), read in
// binary, whatever kind of file it is (a pipe too). Throws
// failure::UnreadableWordList when it cannot be opened or read, and
// failure::BadWordList when it holds more than `limit` bytes.
std::vector<char> read_word_list_file(const std::string& path, std::size_t limit);

} // namespace platform
