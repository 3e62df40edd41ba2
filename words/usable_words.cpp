#include "words/usable_words.h"

#include "failure/failure.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace words {

namespace {

// Refuses the empty delimiter for a list in which one word begins another:
// sorted, a word that begins any other begins the one that follows it.
void check_no_word_begins_another(const WordList& list, std::string_view shown_name)
{
    std::vector<std::uint32_t> order(list.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::sort(order.begin(), order.end(), [&list](std::uint32_t a, std::uint32_t b) { return list[a] < list[b]; });
    for (std::size_t i = 1; i < order.size(); ++i) {
        const std::string_view shorter = list[order[i - 1]];
        const std::string_view longer = list[order[i]];
        if (longer.substr(0, shorter.size()) == shorter) {
            throw failure::BadWordList("word list " + std::string(shown_name) + ": " + failure::shown(shorter) +
                                       " begins " + failure::shown(longer) +
                                       ", so two draws could print the same text with an empty delimiter");
        }
    }
}

} // namespace

WordList usable_words(WordList list, std::string_view delimiter, std::string_view shown_name)
{
    if (delimiter.empty()) {
        check_no_word_begins_another(list, shown_name);
        return list;
    }
    if (!list.may_hold(delimiter)) return list;
    const auto holds = [&list, delimiter](std::uint32_t i) {
        return list[i].find(delimiter) != std::string_view::npos;
    };
    std::uint32_t first_left_out = 0;
    while (first_left_out < list.size() && !holds(first_left_out)) ++first_left_out;
    if (first_left_out == list.size()) return list;

    std::vector<char> bytes;
    std::vector<std::uint32_t> offsets{0};
    for (std::uint32_t i = 0; i < list.size(); ++i) {
        if (i >= first_left_out && holds(i)) continue;
        const std::string_view word = list[i];
        bytes.insert(bytes.end(), word.begin(), word.end());
        offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
    }
    if (offsets.size() < 3) {
        throw failure::BadWordList("word list " + std::string(shown_name) +
                                   ": fewer than two words left once those holding the delimiter " +
                                   failure::shown(delimiter) + " are left out");
    }
    return WordList(std::move(bytes), std::move(offsets));
}

} // namespace words
