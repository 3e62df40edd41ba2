#include "composer/strength.h"
#include "failure/failure.h"
#include "word_lists.h"
#include "words/text_rules.h"
#include "words/usable_words.h"
#include "words/word_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

std::string printed(composer::Bits bits)
{
    char text[24];
    return std::string(text, composer::format_strength(bits, text));
}

TEST(PassphraseStrength, TheQuotedFigures)
{
    EXPECT_EQ(printed(composer::passphrase_strength(7776, 6)), "77.54");
    EXPECT_EQ(printed(composer::passphrase_strength(7772, 7)), "90.46");
    EXPECT_EQ(printed(composer::passphrase_strength(7776, 7)), "90.47");
    EXPECT_EQ(printed(composer::passphrase_strength(7776, 1)), "12.92");
    EXPECT_EQ(printed(composer::passphrase_strength(7776, 0)), "0.00");
    EXPECT_EQ(printed(composer::passphrase_strength(2, 0)), "0.00");
    EXPECT_EQ(printed(composer::passphrase_strength(2, 4096)), "4096.00");
    EXPECT_EQ(printed(composer::passphrase_strength(1024, 3)), "30.00");
}

// Far past what can be counted, against figures computed once outside the
// program with Python's decimal module at 60 digits (words * log2 of the
// list's size), and against the modes' lengths "at the edge", where a
// long double alone floors to the wrong hundredth: a list of 10 words or
// of 52 is -d's or -l's alphabet.
TEST(PassphraseStrength, FloorsTheExactFigureAtLargeCounts)
{
    struct Row {
        std::size_t list_size;
        std::size_t words;
        const char* printed;
    };
    const std::vector<Row> rows = {
        {7776, 2147483647, "27755823492.03"},
        {7772, 2147483647, "27754229376.22"},
        {7776, 4096, "52940.03"},
        {65537, 2147483647, "34359785625.87"},
        {33554431, 2147483647, "53687091082.66"},
        {2, 2147483647, "2147483647.00"},
        {3, 1000000007, "1584962511.81"},
        {52, 197336889, "1124907039.90"},
        {52, 1929265547, "10997661950.96"},
        {10, 1920496929, "6379752704.58"},
        {10, 145483146, "483284550.03"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(printed(composer::passphrase_strength(row.list_size, row.words)), row.printed)
            << row.list_size << " " << row.words;
    }
}

TEST(PassphraseStrength, FewestWordsReachingTheBits)
{
    for (const std::size_t list_size : {2u, 3u, 5u, 94u, 95u, 1024u, 7772u, 7776u, 65537u}) {
        for (const int wanted : {1, 2, 12, 13, 64, 77, 78, 128, 1000, 4096}) {
            const std::size_t words = composer::fewest_words(list_size, wanted);
            EXPECT_TRUE(composer::reaches(composer::passphrase_strength(list_size, words), wanted));
            EXPECT_FALSE(composer::reaches(composer::passphrase_strength(list_size, words - 1), wanted))
                << list_size << " words for " << wanted << " bits";
        }
    }
    EXPECT_EQ(composer::fewest_words(7776, 77), 6u);
    EXPECT_EQ(composer::fewest_words(7776, 78), 7u);
    EXPECT_EQ(composer::fewest_words(1024, 30), 3u);
    EXPECT_EQ(composer::fewest_words(2, 4096), 4096u);
}

// Every passphrase of 1 to 4 words a list and a delimiter can give, as
// texts: how many of them differ.
std::size_t distinct_texts(const std::vector<std::string>& list, const std::string& delimiter, std::size_t words)
{
    std::set<std::string> texts;
    std::vector<std::size_t> digits(words, 0);
    for (;;) {
        std::string text;
        for (std::size_t i = 0; i < words; ++i) text += (i > 0 ? delimiter : "") + list[digits[i]];
        texts.insert(text);
        std::size_t at = 0;
        while (at < words && ++digits[at] == list.size()) digits[at++] = 0;
        if (at == words) return texts.size();
    }
}

using testing_support::list_of;

struct ExactCase {
    std::vector<std::string> words;
    std::string delimiter;
};

// Lists made to collide with their delimiter: words that hold it, words
// that begin others, words that end in the beginning of a delimiter that
// overlaps itself. A delimiter that is kept must print as many texts as
// -S says; one that is refused must be one the enumeration finds two equal
// texts for.
TEST(PassphraseStrength, IsTheCountOfDistinctTextsOrARefusalForACollision)
{
    const std::vector<ExactCase> cases = {
        {{"a", "b", "ab", "ba"}, ""},
        {{"a", "ab", "ba"}, ""},
        {{"sun", "set", "sunset", "moon"}, ""},
        {{"ab", "cd", "ef"}, ""},
        {{"a", "b", "ab", "ba", "c"}, "a"},
        {{"a", "-b", "a-", "b"}, "-"},
        {{"a", "-b", "a-", "b"}, " "},
        {{"a", "-b", "a-", "b", "c-d"}, "-"},
        {{"x", "bay", "xab", "y", "ab"}, "ab"},
        {{"x", "abx", "xab", "b", "a"}, "ab"},
        {{"\xC3\xA9", "e", "\xC3\xA9t\xC3\xA9", "t"}, "\xC3\xA9"},
        {{"a", "-b", "a-", "b"}, "--"},
        {{"a", ".b", "a.", "b"}, ".."},
        {{"x", "aby", "xab", "y"}, "abab"},
        {{"x", "bay", "xab", "y"}, "aba"},
    };
    for (const ExactCase& row : cases) {
        const std::string shown = "delimiter '" + row.delimiter + "', list of " + std::to_string(row.words.size());
        std::vector<std::string> usable;
        bool refused = words::longest_border(row.delimiter) > 0;
        if (!refused) {
            try {
                const words::WordList list = words::usable_words(list_of(row.words), row.delimiter, "'list'");
                for (std::uint32_t i = 0; i < list.size(); ++i) usable.emplace_back(list[i]);
            } catch (const failure::BadWordList& refusal) {
                // The one refusal for the list that is not for fewer than
                // two words left.
                EXPECT_TRUE(row.delimiter.empty()) << shown << ": " << refusal.message();
                refused = true;
            }
        }
        if (refused) {
            // The delimiter refused for itself keeps the words that do not
            // hold it, as it would have had it been let through.
            for (const std::string& word : row.words) {
                if (row.delimiter.empty() || word.find(row.delimiter) == std::string::npos) usable.push_back(word);
            }
        }
        bool collides = false;
        for (std::size_t words = 1; words <= 4; ++words) {
            const std::size_t count = distinct_texts(usable, row.delimiter, words);
            std::size_t all = 1;
            for (std::size_t i = 0; i < words; ++i) all *= usable.size();
            collides = collides || count < all;
            if (refused) continue;
            char expected[32];
            std::snprintf(expected, sizeof expected, "%.2f", std::floor(100 * std::log2(double(count)) + 1e-6) / 100);
            EXPECT_EQ(printed(composer::passphrase_strength(usable.size(), words)), expected)
                << shown << ", " << words << " words";
        }
        EXPECT_EQ(collides, refused) << shown;
    }
}

} // namespace
