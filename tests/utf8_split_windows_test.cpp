/*
 * Checks how many leading bytes of a buffer can be written without splitting a UTF-8 character,
 * when the rest of the last one may still come in a later buffer. Each row gives the bytes and the
 * length expected of whole_utf8_prefix.
 */
#include "platform/streams/utf8_split_windows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SplitCase {
    const char* name;
    std::string bytes;
    // The bytes that can go out now; the rest is held back. "ab" and three bytes of a four-byte
    // character are 5 bytes, of which 2 go out. Stray continuation bytes with no lead byte are not
    // held back, since nothing later could complete them.
    std::size_t whole;
};

class Utf8SplitTable : public testing::TestWithParam<SplitCase> {};

TEST_P(Utf8SplitTable, HoldsBackOnlyACharacterCutOffAtTheEnd)
{
    const SplitCase& row = GetParam();
    EXPECT_EQ(platform::whole_utf8_prefix(row.bytes.data(), row.bytes.size()), row.whole);
}

// "密" is E5 AF 86; "😀" is F0 9F 98 80; "é" is C3 A9.
INSTANTIATE_TEST_SUITE_P(Rows, Utf8SplitTable,
                         testing::Values(SplitCase{"empty", "", 0}, SplitCase{"ascii", "abc", 3},
                                         SplitCase{"whole_three_byte_character", "a\xe5\xaf\x86", 4},
                                         SplitCase{"three_byte_character_cut_after_one", "a\xe5", 1},
                                         SplitCase{"three_byte_character_cut_after_two", "a\xe5\xaf", 1},
                                         SplitCase{"whole_four_byte_character", "\xf0\x9f\x98\x80", 4},
                                         SplitCase{"four_byte_character_cut_after_three", "ab\xf0\x9f\x98", 2},
                                         SplitCase{"four_byte_character_cut_after_one", "ab\xf0", 2},
                                         SplitCase{"two_byte_character_cut", "\xc3\xa9\xc3", 2},
                                         SplitCase{"only_a_lead_byte", "\xe5", 0},
                                         SplitCase{"stray_continuation_bytes_go_out", "a\x80\x80\x80", 4},
                                         SplitCase{"line_end_after_a_character", "\xe5\xaf\x86\n", 4}),
                         [](const testing::TestParamInfo<SplitCase>& row) { return std::string(row.param.name); });

} // namespace
