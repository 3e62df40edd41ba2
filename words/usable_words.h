#pragma once

#include "words/word_list.h"

#include <string_view>

namespace words {

// The words a run may draw with `delimiter` between them, so that no two
// draws print the same text: the words that hold a non-empty delimiter are
// left out (the list itself when none does, with nothing copied); an empty
// delimiter is refused where one word begins another. Throws
// failure::BadWordList, naming the list as `shown_name` (and, for the empty
// delimiter, such a pair of words), for that, or when fewer than two words
// are left. The delimiter's own rules (words/text_rules.h) are the command
// line's to check, before any list is read.
WordList usable_words(WordList list, std::string_view delimiter, std::string_view shown_name);

} // namespace words
