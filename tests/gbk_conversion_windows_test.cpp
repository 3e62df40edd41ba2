#include "menu/console_texts.h"
#include "platform/streams/gbk_conversion_windows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct TextCase {
    const char* name;
    std::string menu::ConsoleTexts::*text;
    std::string utf8;
};

class GbkConversionTable : public testing::TestWithParam<TextCase> {};

// The system's code page 936, through UTF-16, gives each text as written
// here in UTF-8: what a console that does not show 936 is sent.
TEST_P(GbkConversionTable, GivesTheTextInUtf8)
{
    const TextCase& row = GetParam();
    const std::optional<std::string> converted = platform::gbk_to_utf8(menu::gbk_texts().*row.text);
    ASSERT_TRUE(converted.has_value());
    EXPECT_EQ(*converted, row.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, GbkConversionTable,
    testing::Values(
        TextCase{"banner", &menu::ConsoleTexts::banner, "Quorvane2.0"},
        TextCase{"update_heading", &menu::ConsoleTexts::update_heading, "更新说明:"},
        TextCase{"update_note", &menu::ConsoleTexts::update_note, "本次更新采取了网友\"wexomiru\"的意见,简化了代码。"},
        TextCase{"menu_prompt", &menu::ConsoleTexts::menu_prompt, "1.纯数字  2.纯英文  3.混合模式  4.退出 请选择："},
        TextCase{"length_prompt", &menu::ConsoleTexts::length_prompt, "请输入密码位数："},
        TextCase{"result_caption", &menu::ConsoleTexts::result_caption, "您的密码是："},
        TextCase{"pause_prompt", &menu::ConsoleTexts::pause_prompt, "请按任意键继续. . ."}),
    [](const testing::TestParamInfo<TextCase>& row) { return std::string(row.param.name); });

// Windows' conversion and the one held for UTF-8 terminals (iconv's, made
// on Linux) agree on every text.
TEST(GbkConversion, AgreesWithTheHeldUtf8Texts)
{
    const auto converted = menu::gbk_texts().converted(platform::gbk_to_utf8);
    ASSERT_TRUE(converted.has_value());
    EXPECT_TRUE(*converted == menu::utf8_texts());
}

TEST(GbkConversion, EmptyStaysEmpty)
{
    EXPECT_EQ(platform::gbk_to_utf8(""), std::optional<std::string>(""));
}

// Bytes that are not whole GBK characters give nothing, so that the GBK
// texts are written unchanged rather than in part. "密" is C3 DC.
TEST(GbkConversion, RefusesBrokenCharacters)
{
    EXPECT_EQ(platform::gbk_to_utf8("a\xc3\xdc"), std::optional<std::string>("a密"));
    for (const std::string broken : {"a\xc3", "\xc3", "\xc3 "}) {
        EXPECT_FALSE(platform::gbk_to_utf8(broken).has_value()) << testing::PrintToString(broken);
    }
}

} // namespace
