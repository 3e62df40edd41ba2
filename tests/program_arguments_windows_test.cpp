#include "platform/process/program_arguments_windows.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// UTF-16 to UTF-8, a table of the edges: each length of UTF-8 sequence at
// its first and last code point, a pair of surrogates at both ends of the
// supplementary planes, and every way a surrogate can stand alone (the
// last unit of a pair's range at each end, a high one cut off by the end of
// the text or followed by another high one or by a character, a low one
// first, a low one after a whole pair).
TEST(ProgramArguments, ConvertsUtf16StrictlyToUtf8)
{
    const struct {
        const char* name;
        const wchar_t* utf16;
        const char* utf8; // nullptr: refused
        wchar_t lone;
    } rows[] = {
        {"empty", L"", "", 0},
        {"ascii", L"-W 6", "-W 6", 0},
        {"del", L"a\x7f", "a\x7f", 0},
        {"two bytes, first and last", L"\x80\x7ff", "\xc2\x80\xdf\xbf", 0},
        {"three bytes, first", L"\x800", "\xe0\xa0\x80", 0},
        {"three bytes, around the surrogates", L"\xd7ff\xe000", "\xed\x9f\xbf\xee\x80\x80", 0},
        {"three bytes, last", L"\xffff", "\xef\xbf\xbf", 0},
        {"chinese", L"\x5bc6\x7801", "\xe5\xaf\x86\xe7\xa0\x81", 0},
        {"a pair, the first supplementary code point", L"\xd800\xdc00", "\xf0\x90\x80\x80", 0},
        {"a pair, the last code point", L"\xdbff\xdfff", "\xf4\x8f\xbf\xbf", 0},
        {"a pair between characters",
         L"a\xd83d\xdd11"
         L"b",
         "a\xf0\x9f\x94\x91"
         "b",
         0},
        {"high surrogate alone", L"\xd800", nullptr, 0xd800},
        {"last high surrogate at the end", L"ab\xdbff", nullptr, 0xdbff},
        {"high surrogate before a character",
         L"\xd83d"
         L"a",
         nullptr, 0xd83d},
        {"two high surrogates", L"\xd83d\xd83d\xdd11", nullptr, 0xd83d},
        {"low surrogate first", L"\xdc00\xd800", nullptr, 0xdc00},
        {"last low surrogate alone", L"x\xdfff", nullptr, 0xdfff},
        {"low surrogate after a pair", L"\xd83d\xdd11\xdd11", nullptr, 0xdd11},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        wchar_t lone = 0;
        const std::optional<std::string> converted = platform::utf8_from_utf16(std::wstring_view(row.utf16), &lone);
        if (row.utf8 == nullptr) {
            EXPECT_FALSE(converted) << *converted;
            EXPECT_EQ(lone, row.lone);
        } else {
            ASSERT_TRUE(converted);
            EXPECT_EQ(*converted, row.utf8);
            EXPECT_EQ(lone, 0);
        }
    }
}

// The list main is given becomes argv's layout in UTF-8; a lone surrogate in
// an argument after the program's name leaves the problem the route for
// scripts reports, naming the first such argument by its place and the
// unit; one in the program's name, which is never read, leaves none.
TEST(ProgramArguments, GivesArgvInUtf8OrTheProblem)
{
    {
        const wchar_t* argv[] = {L"quorvane.exe", L"-W", L"--delimiter=\x2192", L"--wordlist=w\xf6rter.txt", nullptr};
        const platform::ProgramArguments arguments(4, argv);
        EXPECT_EQ(arguments.problem(), "");
        ASSERT_EQ(arguments.count(), 4);
        EXPECT_STREQ(arguments.values()[0], "quorvane.exe");
        EXPECT_STREQ(arguments.values()[1], "-W");
        EXPECT_STREQ(arguments.values()[2], "--delimiter=\xe2\x86\x92");
        EXPECT_STREQ(arguments.values()[3], "--wordlist=w\xc3\xb6rter.txt");
        EXPECT_EQ(arguments.values()[4], nullptr);
    }
    {
        const wchar_t* argv[] = {L"quorvane.exe", L"-W", L"--delimiter=\xd800", L"x\xdc00", nullptr};
        const platform::ProgramArguments arguments(4, argv);
        EXPECT_EQ(arguments.problem(), "argument 2 holds a lone surrogate (U+D800) and cannot be read as text");
        EXPECT_EQ(arguments.count(), 4);
        EXPECT_EQ(arguments.values()[4], nullptr);
    }
    {
        const wchar_t* argv[] = {L"quorvane\xdc00.exe", L"6", nullptr};
        const platform::ProgramArguments arguments(2, argv);
        EXPECT_EQ(arguments.problem(), "");
        EXPECT_STREQ(arguments.values()[1], "6");
    }
}

} // namespace
