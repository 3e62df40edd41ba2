#pragma once

#include "arguments/command_line.h"
#include "words/word_list.h"

#include <cstddef>

namespace app {

// What a passphrase request draws from: the run's usable words (the list
// less those holding the delimiter, words::usable_words) and the number of
// words each passphrase takes from them.
struct PassphraseWords {
    words::WordList list;
    std::size_t words;
};

// Reads the list `request` names (the file of --wordlist, or the built-in
// one) whatever COUNT is, once the command line is read and before the
// secret memory is made, whose size depends on it; then LENGTH, or with
// --bits the fewest words that reach N bits over the usable words. Throws
// failure::UnreadableWordList for a file that cannot be opened or read and
// failure::BadWordList for a list that breaks a list's rules or leaves
// fewer than two words.
PassphraseWords read_passphrase_words(const arguments::Passphrases& request);

} // namespace app
