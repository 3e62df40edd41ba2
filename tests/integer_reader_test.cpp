/*
 * Reads a row's text through menu::read_integer call by call and compares value and outcome, then
 * expects one more call to report the end of input with value 0. The rows fix how a failed read
 * recovers: what is left of the line is dropped, so the next read starts on the following line,
 * while a number that was read leaves the rest of its line in place.
 */
#include "menu/integer_reader.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

namespace {

using menu::IntegerRead;
using Outcome = IntegerRead::Outcome;

struct Read {
    int value;
    Outcome outcome;
};

struct ReadCase {
    const char* name;
    std::string input;
    std::vector<Read> reads; // in order; each row ends with the end of input
};

class ReadTable : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadTable, ReadsInOrder)
{
    const ReadCase& row = GetParam();
    std::istringstream in(row.input);
    // A stream otherwise starts with the global locale, whose digit grouping could change what
    // counts as a number.
    in.imbue(std::locale::classic());
    for (std::size_t i = 0; i < row.reads.size(); ++i) {
        const IntegerRead got = menu::read_integer(in);
        EXPECT_EQ(got.value, row.reads[i].value) << "read " << i;
        EXPECT_EQ(got.outcome, row.reads[i].outcome) << "read " << i;
    }
    const IntegerRead last = menu::read_integer(in);
    EXPECT_EQ(last.outcome, Outcome::end_of_input);
    EXPECT_EQ(last.value, 0);
}

constexpr Outcome number = Outcome::number;
constexpr Outcome no_number = Outcome::no_number;
constexpr Outcome out_of_range = Outcome::out_of_range;

// "12abc 5" gives 12, then fails at "abc" and loses the 5 with it, so 9 from the next line
// follows. 2147483648 is one past INT_MAX: the value is held at INT_MAX, and the 5 after it is
// dropped too. The NUL row passes its length, 4, since a string built from the literal alone would
// be empty. A lone sign is no number when a line end follows, but the end of input when nothing
// does.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReadTable,
    testing::Values(ReadCase{"plain", "42\n", {{42, number}}},
                    ReadCase{"blank_lines_and_spaces_skipped", " \n\n\t 7 \n", {{7, number}}},
                    ReadCase{"crlf_line_ends", "3\r\n8\r\n", {{3, number}, {8, number}}},
                    ReadCase{"signs", "+5 -5 -0\n", {{5, number}, {-5, number}, {0, number}}},
                    ReadCase{"two_numbers_on_one_line", "1 6\n", {{1, number}, {6, number}}},
                    ReadCase{"number_at_the_very_end", "7", {{7, number}}},
                    ReadCase{"trailing_junk_fails_the_next_read_and_is_dropped",
                             "12abc 5\n9\n",
                             {{12, number}, {0, no_number}, {9, number}}},
                    ReadCase{"no_number_drops_the_line", "abc 5\n3\n", {{0, no_number}, {3, number}}},
                    ReadCase{"lone_sign", "-\n4\n", {{0, no_number}, {4, number}}},
                    ReadCase{"hex_is_not_read", "0x1A\n", {{0, number}, {0, no_number}}},
                    ReadCase{"nul_byte", std::string("\0\n3\n", 4), {{0, no_number}, {3, number}}},
                    ReadCase{"largest_int", "2147483647\n", {{INT_MAX, number}}},
                    ReadCase{"smallest_int", "-2147483648\n", {{INT_MIN, number}}},
                    ReadCase{"first_past_the_largest", "2147483648 5\n6\n", {{INT_MAX, out_of_range}, {6, number}}},
                    ReadCase{"first_past_the_smallest", "-2147483649\n", {{INT_MIN, out_of_range}}},
                    ReadCase{"far_too_long", std::string(5000, '9') + "\n1\n", {{INT_MAX, out_of_range}, {1, number}}},
                    ReadCase{"out_of_range_at_the_very_end", "99999999999", {{INT_MAX, out_of_range}}},
                    ReadCase{"empty", "", {}}, ReadCase{"only_white_space", "  \n\n \r\n", {}},
                    ReadCase{"sign_at_the_very_end", "-", {}}),
    [](const testing::TestParamInfo<ReadCase>& row) { return std::string(row.param.name); });

TEST(ReadInteger, DigitGroupingOfAnEnvironmentLocaleIsNotAccepted)
{
    std::istringstream in("1,000\n");
    in.imbue(std::locale::classic());
    // The read stops at the comma with 1; the next one begins at ",000" and finds no number, so
    // 1000 is never returned.
    EXPECT_EQ(menu::read_integer(in).value, 1);
    EXPECT_EQ(menu::read_integer(in).outcome, no_number);
}

} // namespace
