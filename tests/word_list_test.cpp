/*
 * Checks a WordList that owns its arrays: access by index, sizes in bytes, the byte lookup of
 * may_hold, and copies that do not depend on their source.
 */
#include "word_lists.h"
#include "words/word_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using testing_support::list_of;

std::vector<std::string> words_of(const words::WordList& list)
{
    std::vector<std::string> words;
    for (std::uint32_t i = 0; i < list.size(); ++i) words.emplace_back(list[i]);
    return words;
}

TEST(WordList, OwnArraysGiveTheWordsTheirSizesAndBytes)
{
    const words::WordList list = list_of({"\xC3\xA9t\xC3\xA9", "ab", "x y"});
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(words_of(list), (std::vector<std::string>{"\xC3\xA9t\xC3\xA9", "ab", "x y"}));
    // Bytes, not characters: two two-byte letters and a "t" make 5.
    EXPECT_EQ(list.longest(), 5u);
    // may_hold asks only whether each byte occurs somewhere in the list, so "yx" passes though no
    // word holds it.
    for (const char* text : {"", "a", "ba", " ", "\xC3", "\xA9t", "yx"}) EXPECT_TRUE(list.may_hold(text)) << text;
    for (const char* text : {"c", "-", "a-", "\xC3\xA8"}) EXPECT_FALSE(list.may_hold(text)) << text;
}

// A copy of a list with arrays of its own outlives the list it was made from.
TEST(WordList, CopyLooksAtItsOwnArrays)
{
    // The optional lets the source be destroyed while the copy lives on.
    std::optional<words::WordList> first(list_of({"one", "two"}));
    const words::WordList copy = *first;
    EXPECT_NE(copy.bytes(), first->bytes());
    first.reset();
    EXPECT_EQ(words_of(copy), (std::vector<std::string>{"one", "two"}));
}

} // namespace
