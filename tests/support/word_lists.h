#pragma once

#include "words/word_list.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// A list of the tests' own words, in order, owning its arrays.
inline words::WordList list_of(const std::vector<std::string>& words)
{
    std::vector<char> bytes;
    std::vector<std::uint32_t> offsets{0};
    for (const std::string& word : words) {
        bytes.insert(bytes.end(), word.begin(), word.end());
        offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
    }
    return words::WordList(std::move(bytes), std::move(offsets));
}

} // namespace testing_support
