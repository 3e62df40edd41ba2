/*
 * Wraps the generated constant arrays in a WordList that views them without copying.
 */
#include "words/built_in_words.h"

#include "words/built_in_word_arrays.h"

namespace words {

WordList built_in_words()
{
    return WordList(built_in::k_bytes, built_in::k_offsets, built_in::k_count, built_in::k_longest,
                    built_in::k_bytes_used);
}

} // namespace words
