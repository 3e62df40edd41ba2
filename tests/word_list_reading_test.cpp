/*
 * Checks how the bytes of a list file become a word list: the byte-order mark, line ends,
 * trimming, repeated words, and the refusals for bad text, too few words or too large a file. A
 * table covers one rule a row, giving either the words or the exact message. Two larger tests
 * follow, one at the size limit and one comparing a long generated list with a simple model built
 * from a set.
 */
#include "failure/failure.h"
#include "words/word_list.h"
#include "words/word_list_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// Copies the words out by index, so that order and repeats show in the comparison.
std::vector<std::string> words_of(const words::WordList& list)
{
    std::vector<std::string> words;
    for (std::uint32_t i = 0; i < list.size(); ++i) words.emplace_back(list[i]);
    return words;
}

// A list's bytes, and either its words in order or the whole message it is
// refused with.
struct ListCase {
    // Also becomes the test's name, once the characters a test name cannot have are replaced.
    const char* name;
    std::string bytes;
    // Left empty in a row that expects a refusal.
    std::vector<std::string> words;
    // Empty when the list should be read.
    std::string refusal;
};

using namespace std::string_literals;

const std::vector<ListCase> k_read_cases = {
    {"lines ending in LF", "one\ntwo\n", {"one", "two"}, ""},
    {"byte-order mark skipped", "\xEF\xBB\xBFone\ntwo\n", {"one", "two"}, ""},
    {"byte-order mark alone on its line", "\xEF\xBB\xBF\none\ntwo", {"one", "two"}, ""},
    {"byte-order mark later is a word's", "one\n\xEF\xBB\xBFtwo\n", {"one", "\xEF\xBB\xBFtwo"}, ""},
    {"blanks trimmed at both ends", " \t\v\f\rone \t\r\v\f\n\ttwo\t", {"one", "two"}, ""},
    {"blanks inside a word kept", "ice cream\ntwo\n", {"ice cream", "two"}, ""},
    {"no-break space is no blank", "\xC2\xA0one\none\n", {"\xC2\xA0one", "one"}, ""},
    {"lines ending in CR LF", "one\r\ntwo\r\n", {"one", "two"}, ""},
    {"empty and blank lines ignored", "\n\none\n\n \t\r\n\ntwo\n\n", {"one", "two"}, ""},
    {"last line without an end of line", "one\ntwo", {"one", "two"}, ""},
    {"last line of one byte", "one\nt", {"one", "t"}, ""},
    {"each distinct word once, in the order of its first line", "b\na\nb\nc\na", {"b", "a", "c"}, ""},
    {"words equal once trimmed", "a\n a \na\r\nb", {"a", "b"}, ""},
    {"byte for byte: no normalisation, no case folding",
     "\xC3\xA9\ne\xCC\x81\nA\na",
     {"\xC3\xA9", "e\xCC\x81", "A", "a"},
     ""},
    {"a word beginning another", "sun\nsunset", {"sun", "sunset"}, ""},
    {"four-byte characters", "\xF0\x9F\x99\x82\n\xF4\x8F\xBF\xBD", {"\xF0\x9F\x99\x82", "\xF4\x8F\xBF\xBD"}, ""},

    // Control characters, with the line they are on.
    {"NUL inside a word", "a\nb\0c\n"s, {}, "word list 'list.txt', line 2: holds the control character U+0000"},
    {"tab inside a word", "a\tb\nc", {}, "word list 'list.txt', line 1: holds the control character U+0009"},
    {"CR inside a word", "a\r\rb\r\nc", {}, "word list 'list.txt', line 1: holds the control character U+000D"},
    {"escape", "a\n\x1B[31m\n", {}, "word list 'list.txt', line 2: holds the control character U+001B"},
    {"DEL", "a\nb\x7F", {}, "word list 'list.txt', line 2: holds the control character U+007F"},
    {"C1 U+0080", "a\n\n\xC2\x80", {}, "word list 'list.txt', line 3: holds the control character U+0080"},
    {"C1 NEL", "\xC2\x85x\nb", {}, "word list 'list.txt', line 1: holds the control character U+0085"},
    {"C1 U+009F", "a\nb\n\xC2\x9F\n", {}, "word list 'list.txt', line 3: holds the control character U+009F"},
    {"lines counted from the mark's, empty ones too",
     "\xEF\xBB\xBF\n\na\n\nb\x01",
     {},
     "word list 'list.txt', line 5: holds the control character U+0001"},
    {"the first bad line named", "a\n\x80\n\x01\n", {}, "word list 'list.txt', line 2: not valid UTF-8"},

    // Every way UTF-8 can be broken.
    {"lone continuation byte", "a\nb\x80", {}, "word list 'list.txt', line 2: not valid UTF-8"},
    {"overlong two bytes C0", "\xC0\xAF\nb", {}, "word list 'list.txt', line 1: not valid UTF-8"},
    {"overlong two bytes C1", "\xC1\xBF\nb", {}, "word list 'list.txt', line 1: not valid UTF-8"},
    {"overlong three bytes", "a\n\xE0\x9F\xBF", {}, "word list 'list.txt', line 2: not valid UTF-8"},
    {"overlong four bytes", "a\n\xF0\x8F\xBF\xBF", {}, "word list 'list.txt', line 2: not valid UTF-8"},
    {"surrogate D800", "a\n\xED\xA0\x80", {}, "word list 'list.txt', line 2: not valid UTF-8"},
    {"surrogate DFFF", "a\n\xED\xBF\xBF", {}, "word list 'list.txt', line 2: not valid UTF-8"},
    {"above U+10FFFF", "a\n\xF4\x90\x80\x80", {}, "word list 'list.txt', line 2: not valid UTF-8"},
    {"lead byte F5", "a\n\xF5\x80\x80\x80", {}, "word list 'list.txt', line 2: not valid UTF-8"},
    {"byte FE", "a\n\xFE", {}, "word list 'list.txt', line 2: not valid UTF-8"},
    {"byte FF", "a\n\xFF", {}, "word list 'list.txt', line 2: not valid UTF-8"},
    {"sequence cut by the end of line", "\xE2\x82\nb", {}, "word list 'list.txt', line 1: not valid UTF-8"},
    {"sequence cut by the end of the file", "a\n\xC3", {}, "word list 'list.txt', line 2: not valid UTF-8"},
    {"sequence cut by an ASCII byte", "a\n\xE2\x82z", {}, "word list 'list.txt', line 2: not valid UTF-8"},
    {"sequence cut by a blank that would be trimmed", "a\n\xC3 ", {}, "word list 'list.txt', line 2: not valid UTF-8"},

    // Too few words.
    {"empty file", "", {}, "word list 'list.txt': fewer than two distinct words"},
    {"byte-order mark alone", "\xEF\xBB\xBF", {}, "word list 'list.txt': fewer than two distinct words"},
    {"blank lines only", "\n \n\t\r\n", {}, "word list 'list.txt': fewer than two distinct words"},
    {"one word", "one\n", {}, "word list 'list.txt': fewer than two distinct words"},
    {"one word many times", "one\n one\none\r\none", {}, "word list 'list.txt': fewer than two distinct words"},
};

// GoogleTest finds this by the row's type, so it must stay in the same namespace as ListCase.
// Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const ListCase& row, std::ostream* out)
{
    *out << row.name;
}

class WordListReadTable : public testing::TestWithParam<ListCase> {};

TEST_P(WordListReadTable, ReadsTheWordsOrRefusesWithTheMessage)
{
    const ListCase& row = GetParam();
    try {
        const words::WordList list = words::read_word_list(row.bytes, "'list.txt'");
        // Catches a row that should have been refused but was read. The opposite case fails in the
        // handler, where a real message is compared with an empty refusal.
        EXPECT_EQ(row.refusal, "") << "read, though it should be refused";
        EXPECT_EQ(words_of(list), row.words);
    } catch (const failure::BadWordList& refused) {
        EXPECT_EQ(refused.message(), row.refusal);
        EXPECT_EQ(refused.status(), failure::ExitStatus::data_error);
    }
}

// GoogleTest wants test names of letters, digits and underscores, each different. "C1 U+0080"
// becomes "C1_U_0080", so two row names that differ only in punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Rows, WordListReadTable, testing::ValuesIn(k_read_cases),
                         [](const testing::TestParamInfo<ListCase>& row_info) {
                             std::string name;
                             for (const char c : std::string(row_info.param.name)) {
                                 // The cast matters where char is signed: std::isalnum is
                                 // undefined for negative values other than EOF.
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// The file's size counts its blanks: 64 MiB of them with two words is read,
// one byte more is refused, before a line is looked at.
TEST(WordListReading, ReadsUpTo64MiBBlanksIncluded)
{
    // Line ends fill the file, so its size is at the limit while almost every line is empty.
    std::string bytes(words::k_largest_list_file, '\n');
    // Four bytes replace four, which keeps the size exactly at the limit.
    bytes.replace(0, 4, "a\nb\n");
    // A word in the very last byte shows that the file is read to its end.
    bytes.back() = 'c';
    EXPECT_EQ(words_of(words::read_word_list(bytes, "'big'")), (std::vector<std::string>{"a", "b", "c"}));
    // This byte is also invalid UTF-8, so getting the message about the size shows that the size
    // is checked first.
    bytes += '\x80';
    try {
        words::read_word_list(bytes, "'big'");
        ADD_FAILURE() << "a list of 64 MiB and a byte was read";
    } catch (const failure::BadWordList& refused) {
        EXPECT_STREQ(refused.message(), "word list 'big': larger than 67108864 bytes");
    }
}

// A list of many words, most of them more than once, against a set: each
// word once, in the order of its first line, and the list's own arrays
// laid out as the words.
TEST(WordListReading, KeepsTheFirstOfManyRepeatedWords)
{
    std::string bytes;
    std::vector<std::string> expected;
    std::set<std::string> seen;
    // A fixed start gives the same list on every run, so a failure can be repeated.
    std::uint32_t state = 12345;
    for (int line = 0; line < 200000; ++line) {
        // The product wraps modulo 2^32, which is well defined for unsigned arithmetic.
        state = state * 1103515245u + 12345u;
        // The shift drops the lowest bits, which repeat after short cycles in a generator of this
        // kind. At most 50000 different words come from 200000 lines, so at least 150000 lines are
        // repeats. Every third line ends in CR LF.
        const std::string word = "w" + std::to_string((state >> 8) % 50000) + (line % 3 == 0 ? "\r" : "");
        // Every seventh line starts with a blank, so the same word turns up in several untrimmed
        // forms that must count as one.
        bytes += (line % 7 == 0 ? " " : "") + word + "\n";
        // Only the CR has to come off here, as the leading blank was never part of word.
        const std::string trimmed = word.back() == '\r' ? word.substr(0, word.size() - 1) : word;
        // insert reports true only for a word not seen before, which puts expected in the order of
        // first lines.
        if (seen.insert(trimmed).second) expected.push_back(trimmed);
    }
    const words::WordList list = words::read_word_list(bytes, "'many'");
    EXPECT_EQ(words_of(list), expected);
    std::size_t longest = 0;
    for (const std::string& word : expected) longest = std::max(longest, word.size());
    // In bytes: at most 6 here, a "w" and up to five digits.
    EXPECT_EQ(list.longest(), longest);
    EXPECT_EQ(list.offsets()[0], 0u);
}

} // namespace
