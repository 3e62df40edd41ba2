#pragma once

#include "words/word_list.h"

namespace words {

// The list the program carries, the EFF Large Wordlist (7776 words), a view
// of constant arrays the build generates from the list's file: nothing is
// read or made at run time.
WordList built_in_words();

} // namespace words
