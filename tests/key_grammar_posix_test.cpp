#include "platform/console/key_grammar_posix.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Encoding = platform::KeyGrammar::Encoding;

struct KeyCase {
    const char* name;
    Encoding encoding;
    std::string typed;
    std::size_t key_length; // the bytes of the first key; the rest stays
};

class KeyTable : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, TakesExactlyOneKey)
{
    const KeyCase& row = GetParam();
    platform::KeyGrammar grammar(row.encoding);
    std::size_t taken = 0;
    while (taken < row.typed.size() && !grammar.complete_after(static_cast<unsigned char>(row.typed[taken]))) ++taken;
    EXPECT_EQ(taken + 1, row.key_length);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, KeyTable,
    testing::Values(KeyCase{"letter_then_typed_ahead", Encoding::utf8, "q4\n", 1},
                    KeyCase{"enter", Encoding::utf8, "\n4\n", 1},
                    KeyCase{"arrow_up", Encoding::utf8, "\x1b[A4\n", 3},
                    KeyCase{"f5_with_parameters", Encoding::utf8, "\x1b[15~4", 5},
                    KeyCase{"ctrl_arrow", Encoding::utf8, "\x1b[1;5C4", 6},
                    KeyCase{"f1_single_shift", Encoding::utf8, "\x1bOP4", 3},
                    KeyCase{"final_byte_at_the_range_start", Encoding::utf8, "\x1b[2@4", 4},
                    KeyCase{"linux_console_f1", Encoding::utf8, "\x1b[[A4", 4},
                    KeyCase{"alt_letter", Encoding::utf8, "\x1bx4", 2},
                    KeyCase{"broken_sequence_ends_at_a_control_byte", Encoding::utf8, "\x1b[1\n4", 4},
                    KeyCase{"utf8_two_bytes", Encoding::utf8, "\xc3\xa9" "4", 2},
                    KeyCase{"utf8_three_bytes", Encoding::utf8, "\xe5\xaf\x86" "4", 3},
                    KeyCase{"utf8_four_bytes", Encoding::utf8, "\xf0\x9f\x98\x80" "4", 4},
                    KeyCase{"utf8_lowest_two_byte_lead", Encoding::utf8, "\xc2\xa0" "4", 2},
                    KeyCase{"utf8_highest_four_byte_lead", Encoding::utf8, "\xf4\x8f\xbf\xbf" "4", 4},
                    KeyCase{"gbk_two_bytes", Encoding::gb18030, "\xc3\xdc" "4", 2},
                    KeyCase{"gb18030_four_bytes", Encoding::gb18030, "\x81\x30\x81\x30" "4", 4},
                    KeyCase{"high_byte_of_a_single_byte_encoding", Encoding::single_byte, "\xe9" "4", 1},
                    KeyCase{"utf8_lead_bytes_are_single_in_latin1", Encoding::single_byte, "\xc3\xa9", 1}),
    [](const testing::TestParamInfo<KeyCase>& row) { return std::string(row.param.name); });

TEST(KeyGrammar, EncodingOfTheLocalesCodeset)
{
    EXPECT_EQ(platform::encoding_of_codeset("UTF-8"), Encoding::utf8);
    EXPECT_EQ(platform::encoding_of_codeset("utf8"), Encoding::utf8);
    EXPECT_EQ(platform::encoding_of_codeset("GB18030"), Encoding::gb18030);
    EXPECT_EQ(platform::encoding_of_codeset("GBK"), Encoding::gb18030);
    EXPECT_EQ(platform::encoding_of_codeset("ANSI_X3.4-1968"), Encoding::single_byte);
    EXPECT_EQ(platform::encoding_of_codeset("UTF-80"), Encoding::single_byte);
}

} // namespace
