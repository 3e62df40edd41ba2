/*
 * Holds the built-in word list to fixed facts: its size, some of its words, their order and
 * letters, and which texts it says its words may hold.
 */
#include "words/built_in_words.h"
#include "words/word_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(BuiltInWords, IsTheEffLargeWordlist)
{
    const words::WordList list = words::built_in_words();
    ASSERT_EQ(list.size(), 7776u);
    EXPECT_EQ(list[0], "abacus");
    EXPECT_EQ(list[1], "abdomen");
    EXPECT_EQ(list[7775], "zoom");
    EXPECT_EQ(list.offsets()[0], 0u);
    std::size_t longest = 0;
    for (std::uint32_t i = 0; i < list.size(); ++i) {
        const std::string_view word = list[i];
        longest = std::max(longest, word.size());
        ASSERT_FALSE(word.empty()) << i;
        ASSERT_TRUE(std::all_of(word.begin(), word.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; }))
            << word;
        // Sorted without a repeat: distinct.
        if (i > 0) {
            ASSERT_LT(list[i - 1], word) << i;
        }
    }
    // The loop measured this length itself, so list.longest() is compared with the words and not
    // only with a constant.
    EXPECT_EQ(longest, 9u);
    EXPECT_EQ(list.longest(), 9u);
    // A view of the program's arrays: the same bytes every time.
    EXPECT_EQ(words::built_in_words().bytes(), list.bytes());
}

TEST(BuiltInWords, MayHoldOnlyItsBytes)
{
    const words::WordList list = words::built_in_words();
    for (char c = 'a'; c <= 'z'; ++c) EXPECT_TRUE(list.may_hold(std::string(1, c))) << c;
    EXPECT_TRUE(list.may_hold("-"));
    // The question is about bytes, not words: this is no word, but its three bytes all occur in
    // the list.
    EXPECT_TRUE(list.may_hold("zq-"));
    EXPECT_TRUE(list.may_hold(""));
    // "ab " fails on its last byte alone, so a check that stopped at the first good byte would be
    // caught.
    for (const char* text : {" ", "A", "0", "_", "\xC3\xA9", "ab ", "\x7F"}) EXPECT_FALSE(list.may_hold(text)) << text;
}

} // namespace
