/*
 * Checks what usable_words makes of a list and a delimiter. Words holding the delimiter are left
 * out into new arrays, a list that loses none comes back with its own arrays, and a list that
 * could not serve is refused with BadWordList. The built-in list gives the real counts, and small
 * lists from list_of give the edge cases and the exact messages.
 */
#include "failure/failure.h"
#include "word_lists.h"
#include "words/built_in_words.h"
#include "words/text_rules.h"
#include "words/usable_words.h"
#include "words/word_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::string> words_of(const words::WordList& list)
{
    std::vector<std::string> words;
    for (std::uint32_t i = 0; i < list.size(); ++i) words.emplace_back(list[i]);
    return words;
}

using testing_support::list_of;

// The message usable_words refuses with, or "" when it does not.
std::string refusal(const std::vector<std::string>& words, std::string_view delimiter)
{
    try {
        // The result is dropped, as only the refusal matters. An exception of another type is not
        // caught here and fails the test.
        words::usable_words(list_of(words), delimiter, "'list'");
    } catch (const failure::BadWordList& refused) {
        EXPECT_EQ(refused.status(), failure::ExitStatus::data_error);
        return refused.message();
    }
    return "";
}

TEST(UsableWords, HyphenLeavesOutExactlyTheFourHyphenatedWords)
{
    const words::WordList all = words::built_in_words();
    const words::WordList usable = words::usable_words(all, "-", "'built-in'");
    ASSERT_EQ(usable.size(), 7772u);
    std::vector<std::string> left_out;
    const std::vector<std::string> kept = words_of(usable);
    std::set<std::string> kept_set(kept.begin(), kept.end());
    for (const std::string& word : words_of(all)) {
        // Walking the full list, not the set, keeps left_out in the list's order for the
        // comparison below.
        if (kept_set.count(word) == 0) left_out.push_back(word);
    }
    EXPECT_EQ(left_out, (std::vector<std::string>{"drop-down", "felt-tip", "t-shirt", "yo-yo"}));
    // In the list's order, arrays of its own laid out as the words.
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
    EXPECT_EQ(usable.longest(), 9u);
    // This compares pointers, not text: leaving words out needs new arrays.
    EXPECT_NE(usable.bytes(), all.bytes());
}

// A delimiter no word holds leaves the list as it is, not a copy of it.
TEST(UsableWords, NoWordHoldingTheDelimiterKeepsTheListItself)
{
    const words::WordList all = words::built_in_words();
    // The empty delimiter passes only because no built-in word begins another; otherwise the list
    // would be refused.
    for (const char* delimiter : {" ", "", ".", "\xC3\xA9", "zq", "--"}) {
        const words::WordList usable = words::usable_words(all, delimiter, "'built-in'");
        EXPECT_EQ(usable.bytes(), all.bytes()) << delimiter;
        EXPECT_EQ(usable.offsets(), all.offsets()) << delimiter;
        EXPECT_EQ(usable.size(), 7776u) << delimiter;
    }
    // A list of its own, whose bytes may hold the delimiter's though no
    // word does, moved in and out without a copy.
    words::WordList own = list_of({"ab", "ba", "b"});
    // Taken before the move, after which own can no longer be asked.
    const char* const bytes = own.bytes();
    const words::WordList usable = words::usable_words(std::move(own), "aa", "'list'");
    EXPECT_EQ(usable.bytes(), bytes);
    EXPECT_EQ(words_of(usable), (std::vector<std::string>{"ab", "ba", "b"}));
}

TEST(UsableWords, Refusals)
{
    // The two words are not neighbours, so comparing only adjacent words of the list would miss
    // them.
    EXPECT_EQ(
        refusal({"sun", "moon", "sunset"}, ""),
        "word list 'list': 'sun' begins 'sunset', so two draws could print the same text with an empty delimiter");
    // The shorter word comes last here, and the message shows bytes beyond ASCII as escapes.
    EXPECT_EQ(refusal({"b", "a\xC3\xA9", "a"}, ""),
              "word list 'list': 'a' begins 'a\\xC3\\xA9', so two draws could print the same text with an empty "
              "delimiter");
    EXPECT_EQ(refusal({"sun", "moon", "sunset"}, " "), "");
    EXPECT_EQ(refusal({"sun", "moon", "star"}, ""), "");
    // Only "c" is left, one word too few; in the last check below "c" and "d" are just enough.
    EXPECT_EQ(refusal({"a-b", "c", "d-"}, "-"),
              "word list 'list': fewer than two words left once those holding the delimiter '-' are left out");
    EXPECT_EQ(refusal({"a b", "c d"}, " "),
              "word list 'list': fewer than two words left once those holding the delimiter ' ' are left out");
    EXPECT_EQ(refusal({"a-b", "c", "d"}, "-"), "");
}

TEST(UsableWords, LeavesOutWordsHoldingALongerDelimiter)
{
    const words::WordList usable = words::usable_words(list_of({"xaby", "ab", "a", "b", "ba", "xab"}), "ab", "'list'");
    EXPECT_EQ(words_of(usable), (std::vector<std::string>{"a", "b", "ba"}));
    EXPECT_EQ(usable.longest(), 2u);
    // The answer goes by single bytes: "a" and "b" both occur, though no kept word holds "ab". The
    // byte "x" went with the words left out.
    EXPECT_TRUE(usable.may_hold("ab"));
    EXPECT_FALSE(usable.may_hold("x"));
}

} // namespace
