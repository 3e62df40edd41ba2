#pragma once

#include <cstdint>

// The built-in list's constant arrays, which the build generates from the
// list's file (cmake/built_in_word_list.cmake): for words::built_in_words
// alone.
namespace words::built_in {

extern const std::uint32_t k_count;
extern const std::uint32_t k_longest;
// Every byte value the words hold, once each, ended by a NUL.
extern const char k_bytes_used[];
// The words one after the other, then a NUL that is no word's.
extern const char k_bytes[];
// k_count + 1 entries: word i is k_bytes[k_offsets[i], k_offsets[i + 1]).
extern const std::uint32_t k_offsets[];

} // namespace words::built_in
