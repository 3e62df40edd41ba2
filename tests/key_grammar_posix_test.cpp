/*
 * Checks how many of the typed bytes platform::KeyGrammar takes as the first key, so that what was
 * typed after it is left alone. Each row selects a locale, builds the grammar from that locale's
 * characters and feeds it bytes one at a time until it reports the key complete or ended before
 * the current byte. LC_CTYPE and LOCPATH belong to the whole process, so the locale has to be set
 * before the grammar is built and is put back after every row.
 */
#include "platform/console/key_grammar_posix.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Locales beyond C and C.UTF-8, compiled from the C library's sources into a
// folder of the tests' own the first time a row needs one, and found there
// through LOCPATH. The locale is made under a name of its own and renamed,
// so that tests running side by side never see half a locale.
struct CompiledLocale {
    // Serves both as the folder's name under LOCPATH and as the name given to setlocale, which
    // finds the locale only if the two agree.
    const char* name;
    const char* source;
    const char* charmap;
};

// A row can name C, C.UTF-8 or a locale from this list; take_locale returns false for other names,
// and the row is then skipped rather than failed.
constexpr CompiledLocale k_compiled[] = {
    {"zh_CN.GBK", "zh_CN", "GBK"},       {"zh_CN.GB18030", "zh_CN", "GB18030"},
    {"zh_TW.BIG5", "zh_TW", "BIG5"},     {"ja_JP.EUC-JP", "ja_JP", "EUC-JP"},
    {"ko_KR.EUC-KR", "ko_KR", "EUC-KR"}, {"ja_JP.SJIS", "ja_JP", "SHIFT_JIS"},
    {"ru_RU.CP1251", "ru_RU", "CP1251"}, {"en_US.ISO-8859-1", "en_US", "ISO-8859-1"},
};

// Nothing here removes the folder, so a later run can find the locales already compiled.
std::string locale_folder()
{
    return testing::TempDir() + "quorvane-key-grammar-locales";
}

// Takes the locale for LC_CTYPE; false when this machine cannot make it.
bool take_locale(const std::string& name)
{
    // A value left by the environment or an earlier call would send setlocale to that folder, so
    // C.UTF-8 is looked up in the system's own places.
    unsetenv("LOCPATH");
    if (name == "C" || name == "C.UTF-8") return std::setlocale(LC_CTYPE, name.c_str()) != nullptr;
    for (const CompiledLocale& locale : k_compiled) {
        if (name != locale.name) continue;
        const std::string folder = locale_folder();
        const std::string target = folder + "/" + name;
        struct stat info {};
        // The final name appears only by the rename below, so a folder found under it is a
        // finished locale and needs no compiling.
        if (stat(target.c_str(), &info) != 0) {
            // The result is ignored because the folder may exist already, made by an earlier row
            // or by another process.
            mkdir(folder.c_str(), 0755);
            // The process id keeps two processes that compile the same locale out of each other's
            // folder.
            const std::string partial = target + ".partial-" + std::to_string(getpid());
            // The output path holds slashes, so localedef writes a folder there instead of adding
            // to the system's locale archive. The quotes keep a temporary path with spaces in one
            // piece.
            const std::string command = std::string("localedef --no-warnings=ascii -i ") + locale.source + " -f " +
                                        locale.charmap + " '" + partial + "' >/dev/null 2>&1";
            // localedef reports warnings by its status too; the rename
            // below needs only the folder it wrote.
            [[maybe_unused]] const int status = std::system(command.c_str());
            // If another process has renamed its copy first, the target is a folder with files in
            // it, so this rename fails and the row uses the copy already there.
            if (stat(partial.c_str(), &info) == 0) std::rename(partial.c_str(), target.c_str());
        }
        // setlocale reads LOCPATH when it is called, so this has to come before it. If localedef
        // produced nothing, setlocale finds no such locale and the result is false.
        setenv("LOCPATH", folder.c_str(), 1);
        return std::setlocale(LC_CTYPE, name.c_str()) != nullptr;
    }
    return false;
}

struct KeyCase {
    const char* name;
    const char* locale;
    // Some rows split the literal because a hex escape takes every hex digit after it: "\xa94"
    // would be a single escape, while "\xa9" "4" is the byte A9 and then the digit 4.
    std::string typed;
    std::size_t key_length; // the bytes of the first key; the rest stays for the menu
};

// GoogleTest finds this overload by the type of the row and uses it in its messages; without it a
// row would be shown as a dump of the struct's bytes.
void PrintTo(const KeyCase& row, std::ostream* out)
{
    *out << row.name << " in " << row.locale;
}

class KeyTable : public testing::TestWithParam<KeyCase> {
protected:
    // Runs after a skipped row too, so that a later test in the same process does not inherit the
    // row's locale or folder.
    void TearDown() override
    {
        std::setlocale(LC_CTYPE, "C");
        unsetenv("LOCPATH");
    }
};

TEST_P(KeyTable, TakesExactlyOneKey)
{
    const KeyCase& row = GetParam();
    // GTEST_SKIP returns from the test, so no grammar is built from the characters of the wrong
    // locale.
    if (!take_locale(row.locale)) GTEST_SKIP() << "the locale " << row.locale << " cannot be made here";
    // Must follow take_locale, as the same bytes make different keys: 9B and then A is a control
    // sequence of two bytes in the C locale, but in CP1251 9B is a letter and a key by itself.
    const platform::TerminalCharacters characters = platform::TerminalCharacters::of_current_locale();
    platform::KeyGrammar grammar(characters);
    std::size_t taken = 0;
    // If the bytes run out with no verdict, taken is the whole of typed. That is why most rows put
    // a digit or more after the key: a key that fails to end then gives too large a count.
    while (taken < row.typed.size()) {
        const auto step = grammar.take(static_cast<unsigned char>(row.typed[taken]));
        // The byte just offered is not part of the key and is not counted. With ESC [ 1, a newline
        // and 4, the newline breaks the sequence: 3 bytes are taken and the newline stays for the
        // next read.
        if (step == platform::KeyGrammar::Step::ended_before) break;
        ++taken;
        // Here the byte does belong to the key, so it is counted before the loop stops: ESC [ A 4
        // ends at the A with 3 bytes taken.
        if (step == platform::KeyGrammar::Step::complete) break;
    }
    EXPECT_EQ(taken, row.key_length);
}

// 6 bytes open the paste and 5000 follow, so a limit of 4096 is reached after 4090 of them; the
// other 910, the closing sequence and the 1 stay behind.
const std::string k_long_paste = "\x1b[200~" + std::string(5000, 'p') + "\x1b[201~1";

// The bracketed_paste row has 6 bytes of opening, 4 of text and 6 of closing, 16 in all; the
// newlines inside do not end it. An X10 mouse report is ESC [ M and three more bytes, 6 in all,
// but a newline as the second of the three cuts it short at 4. In the C locale well-formed UTF-8
// still counts as one character, while the overlong form and the surrogate give a key of one byte.
// A broken multibyte character yields the bytes taken so far and leaves the byte that broke it.
INSTANTIATE_TEST_SUITE_P(
    Rows, KeyTable,
    testing::Values(KeyCase{"letter_then_typed_ahead", "C.UTF-8", "q4\n", 1}, KeyCase{"enter", "C.UTF-8", "\n4\n", 1},
                    KeyCase{"arrow_up", "C.UTF-8", "\x1b[A4\n", 3},
                    KeyCase{"f5_with_parameters", "C.UTF-8", "\x1b[15~4", 5}, KeyCase{"home", "C.UTF-8", "\x1b[1~4", 4},
                    KeyCase{"ctrl_arrow", "C.UTF-8", "\x1b[1;5C4", 6},
                    KeyCase{"f1_single_shift", "C.UTF-8", "\x1bOP4", 3},
                    KeyCase{"ctrl_f1_single_shift_with_a_parameter", "C.UTF-8", "\x1bO5P4", 4},
                    KeyCase{"final_byte_at_the_range_start", "C.UTF-8", "\x1b[2@4", 4},
                    KeyCase{"linux_console_f1", "C.UTF-8", "\x1b[[A4", 4},
                    KeyCase{"alt_letter", "C.UTF-8", "\x1bx4", 2}, KeyCase{"alt_escape", "C.UTF-8", "\x1b\x1b", 2},
                    KeyCase{"alt_arrow_as_two_escapes", "C.UTF-8", "\x1b\x1b[A4", 4},
                    KeyCase{"a_third_escape_is_the_next_key", "C.UTF-8", "\x1b\x1b\x1b", 2},
                    KeyCase{"alt_with_a_utf8_character", "C.UTF-8",
                            "\x1b\xc3\xa9"
                            "4",
                            3},
                    KeyCase{"alt_with_a_utf8_character_in_the_c_locale", "C",
                            "\x1b\xc3\xa9"
                            "4",
                            3},
                    KeyCase{"x10_mouse_report", "C.UTF-8", "\x1b[M !!4", 6},
                    KeyCase{"x10_mouse_report_broken_by_a_control", "C.UTF-8", "\x1b[M \n4", 4},
                    KeyCase{"sgr_mouse_report", "C.UTF-8", "\x1b[<0;12;7M4", 10},
                    KeyCase{"osc_ended_by_bell", "C.UTF-8",
                            "\x1b]11;rgb:0/0/0\x07"
                            "4",
                            15},
                    KeyCase{"osc_ended_by_string_terminator", "C.UTF-8", "\x1b]11;?\x1b\\4", 8},
                    KeyCase{"dcs_ended_by_string_terminator", "C.UTF-8", "\x1bP1$r0m\x1b\\4", 9},
                    KeyCase{"apc_pm_sos", "C.UTF-8", "\x1b_a\x07\x1b^b\x07", 4},
                    KeyCase{"apc_ended_by_string_terminator", "C.UTF-8", "\x1b_x\x1b\\4", 5},
                    KeyCase{"escape_inside_a_string_not_a_terminator", "C.UTF-8",
                            "\x1b]0;a\x1b"
                            "14",
                            6},
                    KeyCase{"bracketed_paste", "C.UTF-8", "\x1b[200~1\n2\n\x1b[201~4", 16},
                    KeyCase{"a_paste_holding_the_menus_answer", "C.UTF-8", "\x1b[200~pasted 4\n\x1b[201~4\n", 21},
                    KeyCase{"bracketed_paste_with_an_escape_inside", "C.UTF-8", "\x1b[200~\x1b\x1b[201~4", 13},
                    KeyCase{"a_paste_holds_at_most_4_KiB", "C.UTF-8", k_long_paste, 4096},
                    KeyCase{"broken_sequence_leaves_the_control_byte", "C.UTF-8", "\x1b[1\n4", 3},
                    KeyCase{"utf8_two_bytes", "C.UTF-8",
                            "\xc3\xa9"
                            "4",
                            2},
                    KeyCase{"utf8_three_bytes", "C.UTF-8",
                            "\xe5\xaf\x86"
                            "4",
                            3},
                    KeyCase{"utf8_four_bytes", "C.UTF-8",
                            "\xf0\x9f\x98\x80"
                            "4",
                            4},
                    KeyCase{"utf8_lowest_two_byte_lead", "C.UTF-8",
                            "\xc2\xa0"
                            "4",
                            2},
                    KeyCase{"utf8_highest_four_byte_lead", "C.UTF-8",
                            "\xf4\x8f\xbf\xbf"
                            "4",
                            4},
                    KeyCase{"utf8_broken_lead_leaves_what_follows", "C.UTF-8",
                            "\xe4"
                            "1\n",
                            1},
                    KeyCase{"utf8_broken_after_two_bytes_leaves_what_follows", "C.UTF-8",
                            "\xe4\xb8"
                            "1\n",
                            2},
                    KeyCase{"utf8_lone_continuation_byte", "C.UTF-8",
                            "\x9b"
                            "1\n",
                            1},
                    KeyCase{"utf8_in_the_c_locale", "C",
                            "\xe5\xaf\x86"
                            "1\n",
                            3},
                    KeyCase{"utf8_four_bytes_in_the_c_locale", "C",
                            "\xf0\x9f\x98\x80"
                            "1\n",
                            4},
                    KeyCase{"utf8_broken_lead_in_the_c_locale", "C",
                            "\xe4\xb8"
                            "1\n",
                            2},
                    KeyCase{"overlong_form_in_the_c_locale_is_not_one_key", "C", "\xe0\x80\x80", 1},
                    KeyCase{"surrogate_in_the_c_locale_is_not_one_key", "C", "\xed\xa0\x80", 1},
                    KeyCase{"eight_bit_csi_in_the_c_locale", "C",
                            "\x9b"
                            "A1",
                            2},
                    KeyCase{"eight_bit_csi_with_parameters_in_the_c_locale", "C",
                            "\x9b"
                            "1;5C1",
                            5},
                    KeyCase{"eight_bit_ss3_in_the_c_locale", "C",
                            "\x8f"
                            "P1",
                            2},
                    KeyCase{"eight_bit_osc_in_the_c_locale", "C",
                            "\x9d"
                            "0;t\x9c"
                            "1",
                            5},
                    KeyCase{"other_c1_control_in_the_c_locale", "C",
                            "\x85"
                            "1",
                            1},
                    KeyCase{"eight_bit_csi_in_latin1", "en_US.ISO-8859-1",
                            "\x9b"
                            "A1",
                            2},
                    KeyCase{"latin1_letter", "en_US.ISO-8859-1",
                            "\xe9"
                            "1",
                            1},
                    KeyCase{"printable_c1_range_letter_in_cp1251", "ru_RU.CP1251",
                            "\x9b"
                            "A1",
                            1},
                    KeyCase{"undefined_cp1251_byte_is_an_introducer", "ru_RU.CP1251",
                            "\x98"
                            "ab\x1b\\1",
                            5},
                    KeyCase{"gbk_two_bytes", "zh_CN.GBK",
                            "\xc3\xdc"
                            "1",
                            2},
                    KeyCase{"gbk_broken_lead_leaves_what_follows", "zh_CN.GBK",
                            "\x81"
                            "1\n",
                            1},
                    KeyCase{"gb18030_four_bytes", "zh_CN.GB18030",
                            "\x81\x30\x81\x30"
                            "1",
                            4},
                    KeyCase{"gb18030_four_bytes_beyond_the_basic_plane", "zh_CN.GB18030",
                            "\x94\x39\xfc\x36"
                            "1",
                            4},
                    KeyCase{"gb18030_broken_after_two_bytes", "zh_CN.GB18030",
                            "\x81\x30"
                            "1\n",
                            2},
                    KeyCase{"big5_two_bytes", "zh_TW.BIG5",
                            "\xa4\xa4"
                            "1",
                            2},
                    KeyCase{"euc_jp_two_bytes", "ja_JP.EUC-JP",
                            "\xa4\xa2"
                            "1",
                            2},
                    KeyCase{"euc_jp_three_bytes", "ja_JP.EUC-JP",
                            "\x8f\xb0\xa1"
                            "1",
                            3},
                    KeyCase{"euc_kr_two_bytes", "ko_KR.EUC-KR",
                            "\xb0\xa1"
                            "1",
                            2},
                    KeyCase{"shift_jis_two_bytes", "ja_JP.SJIS",
                            "\x82\xa0"
                            "1",
                            2},
                    KeyCase{"shift_jis_half_width_katakana", "ja_JP.SJIS",
                            "\xb1"
                            "1",
                            1},
                    KeyCase{"alt_with_a_big5_character", "zh_TW.BIG5",
                            "\x1b\xa4\xa4"
                            "1",
                            3}),
    [](const testing::TestParamInfo<KeyCase>& row) { return std::string(row.param.name); });

} // namespace
