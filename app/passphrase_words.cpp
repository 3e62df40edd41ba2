#include "app/passphrase_words.h"

#include "composer/strength.h"
#include "failure/failure.h"
#include "platform/files/word_list_file.h"
#include "words/built_in_words.h"
#include "words/usable_words.h"
#include "words/word_list_reading.h"

#include <string>
#include <utility>
#include <vector>

namespace app {

PassphraseWords read_passphrase_words(const arguments::Passphrases& request)
{
    // As the messages name the list: "word list 'FILE': ...".
    std::string shown_name = "(built-in)";
    words::WordList list = [&] {
        if (!request.word_list) return words::built_in_words();
        shown_name = failure::shown(*request.word_list);
        // The file's bytes are no secret, and are let go once its words are
        // copied out.
        const std::vector<char> bytes = platform::read_word_list_file(*request.word_list, words::k_largest_list_file);
        return words::read_word_list({bytes.data(), bytes.size()}, shown_name);
    }();
    words::WordList usable = words::usable_words(std::move(list), request.delimiter, shown_name);
    const std::size_t count =
        request.bits ? composer::fewest_words(usable.size(), *request.bits) : static_cast<std::size_t>(request.words);
    return {std::move(usable), count};
}

} // namespace app
