#pragma once

#include "words/word_list.h"

#include <cstddef>
#include <string_view>

namespace composer {

// One passphrase's shape: `words` words, each drawn uniformly and
// independently from `list`, with `delimiter` between them. The list is the
// run's usable words (words::usable_words), so no two draws print the same
// text.
struct Passphrase {
    const words::WordList& list;
    std::string_view delimiter;
    std::size_t words;
};

} // namespace composer
