/*
 * Checks the text rules on raw bytes: the longest border, a proper prefix that is also a suffix,
 * and the first fault of a text, either bytes that are not UTF-8 or a control character. Borders
 * are held against known answers, then against a plain search over every short text. Faults come
 * from one table that drives both first_fault and is_clean_utf8, so the two must agree on each
 * row.
 */
#include "words/text_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using words::TextFault;

struct BorderCase {
    const char* text;
    // In bytes, and shorter than the text: "abcabcab" gives 5, as "abcab" both begins and ends it,
    // overlapping itself.
    std::size_t border;
};

TEST(TextRules, LongestBorder)
{
    const std::vector<BorderCase> cases = {
        {"", 0},     {"-", 0},   {"ab", 0},    {"\xC3\xA9", 0}, {"--", 1},    {"..", 1},       {"aba", 1},
        {"abab", 2}, {"aab", 0}, {"abcab", 2}, {"aaaa", 3},     {"abaab", 2}, {"abcabcab", 5}, {"ab ab", 2},
    };
    for (const BorderCase& row : cases) EXPECT_EQ(words::longest_border(row.text), row.border) << row.text;
}

// Every text of up to 10 bytes over two letters, against the definition
// tried length by length.
TEST(TextRules, LongestBorderIsTheDefinitionsOnEveryShortText)
{
    // 2047 texts in all; size 0 still runs once, with the empty text.
    for (std::size_t size = 0; size <= 10; ++size) {
        for (unsigned bits = 0; bits < (1u << size); ++bits) {
            std::string text;
            // Bit i picks letter i, so counting bits up to 2^size gives each text of that size
            // once.
            for (std::size_t i = 0; i < size; ++i) text += ((bits >> i) & 1u) ? 'b' : 'a';
            std::size_t border = 0;
            // k stops short of size, since the whole text would match itself. It rises, so the
            // last match kept is the longest.
            for (std::size_t k = 1; k < size; ++k) {
                if (text.compare(0, k, text, size - k, k) == 0) border = k;
            }
            ASSERT_EQ(words::longest_border(text), border) << text;
        }
    }
}

struct Utf8Case {
    const char* name;
    std::string text;
    TextFault::Kind kind;
    // The code point for Kind::control, otherwise 0. NUL is a control character whose code is 0
    // too, so only the kind tells it from no fault.
    char32_t control;
};

using Kind = TextFault::Kind;
using namespace std::string_literals;

// Most rows sit on either side of a boundary between accepted and refused sequences. The NUL row
// needs the s suffix, without which its text would end before the NUL.
const std::vector<Utf8Case> k_utf8_cases = {
    {"empty", "", Kind::none, 0},
    {"printable ASCII", " !~azAZ09", Kind::none, 0},
    {"U+00A0, after C1", "\xC2\xA0", Kind::none, 0},
    {"U+07FF, the last of two bytes", "\xDF\xBF", Kind::none, 0},
    {"U+0800, the first of three", "\xE0\xA0\x80", Kind::none, 0},
    {"U+D7FF, before the surrogates", "\xED\x9F\xBF", Kind::none, 0},
    {"U+E000, after them", "\xEE\x80\x80", Kind::none, 0},
    {"U+FFFF", "\xEF\xBF\xBF", Kind::none, 0},
    {"U+10000, the first of four", "\xF0\x90\x80\x80", Kind::none, 0},
    {"U+10FFFF, the last", "\xF4\x8F\xBF\xBF", Kind::none, 0},
    {"NUL", "a\0"s, Kind::control, 0x00},
    {"U+001F", "\x1F", Kind::control, 0x1F},
    {"DEL", "\x7F", Kind::control, 0x7F},
    {"U+0080", "\xC2\x80", Kind::control, 0x80},
    {"U+009F", "\xC2\x9F", Kind::control, 0x9F},
    {"the first fault is the one told", "\x01\x80", Kind::control, 0x01},
    {"continuation byte alone", "\x80", Kind::not_utf8, 0},
    {"continuation byte BF alone", "a\xBF", Kind::not_utf8, 0},
    {"overlong NUL", "\xC0\x80", Kind::not_utf8, 0},
    {"overlong U+007F", "\xC1\xBF", Kind::not_utf8, 0},
    {"overlong U+07FF", "\xE0\x9F\xBF", Kind::not_utf8, 0},
    {"overlong U+FFFF", "\xF0\x8F\xBF\xBF", Kind::not_utf8, 0},
    {"surrogate U+D800", "\xED\xA0\x80", Kind::not_utf8, 0},
    {"surrogate U+DFFF", "\xED\xBF\xBF", Kind::not_utf8, 0},
    {"U+110000", "\xF4\x90\x80\x80", Kind::not_utf8, 0},
    {"lead byte F5", "\xF5\x80\x80\x80", Kind::not_utf8, 0},
    {"lead byte F8", "\xF8\x88\x80\x80\x80", Kind::not_utf8, 0},
    {"byte FF", "\xFF", Kind::not_utf8, 0},
    {"two bytes cut", "\xC3", Kind::not_utf8, 0},
    {"three bytes cut", "\xE2\x82", Kind::not_utf8, 0},
    {"four bytes cut", "\xF0\x9F\x99", Kind::not_utf8, 0},
    {"continuation missing before ASCII",
     "\xE2\x82"
     "a",
     Kind::not_utf8, 0},
    {"third byte no continuation", "\xE2\x82\xC3\xA9", Kind::not_utf8, 0},
    {"fourth byte no continuation",
     "\xF0\x9F\x99"
     "a",
     Kind::not_utf8, 0},
};

TEST(TextRules, CleanUtf8)
{
    for (const Utf8Case& row : k_utf8_cases) {
        const TextFault fault = words::first_fault(row.text);
        EXPECT_EQ(fault.kind, row.kind) << row.name;
        EXPECT_EQ(fault.control, row.control) << row.name;
        EXPECT_EQ(words::is_clean_utf8(row.text), row.kind == Kind::none) << row.name;
    }
}

} // namespace
