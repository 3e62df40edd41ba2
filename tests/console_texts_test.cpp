#include "menu/console_texts.h"
#include "platform/streams/iconv_texts_posix.h"

#include <gtest/gtest.h>

namespace {

// The GBK bytes, decoded by iconv, are the texts written here in UTF-8.
TEST(ConsoleTexts, ConvertToUtf8AsWritten)
{
    const auto utf8 = platform::convert_texts(menu::gbk_texts(), "UTF-8");
    ASSERT_TRUE(utf8.has_value());
    EXPECT_EQ(utf8->banner, "Quorvane2.0");
    EXPECT_EQ(utf8->update_heading, "更新说明:");
    EXPECT_EQ(utf8->update_note, "本次更新采取了网友\"wexomiru\"的意见,简化了代码。");
    EXPECT_EQ(utf8->menu_prompt, "1.纯数字  2.纯英文  3.混合模式  4.退出 请选择：");
    EXPECT_EQ(utf8->length_prompt, "请输入密码位数：");
    EXPECT_EQ(utf8->result_caption, "您的密码是：");
    EXPECT_EQ(utf8->pause_prompt, "请按任意键继续. . .");
}

// The UTF-8 texts a UTF-8 terminal gets without iconv are iconv's own
// conversion, and differ from the GBK ones in every text but the banner.
TEST(ConsoleTexts, HeldUtf8TextsAreTheConversion)
{
    const auto converted = platform::convert_texts(menu::gbk_texts(), "UTF-8");
    ASSERT_TRUE(converted.has_value());
    EXPECT_TRUE(menu::utf8_texts() == *converted);
    EXPECT_FALSE(menu::utf8_texts() == menu::gbk_texts());
}

// Equality looks at every text: a copy that differs in any one is unequal.
TEST(ConsoleTexts, EqualityComparesEveryText)
{
    using Field = std::string menu::ConsoleTexts::*;
    for (Field field :
         {&menu::ConsoleTexts::banner, &menu::ConsoleTexts::update_heading, &menu::ConsoleTexts::update_note,
          &menu::ConsoleTexts::menu_prompt, &menu::ConsoleTexts::length_prompt, &menu::ConsoleTexts::result_caption,
          &menu::ConsoleTexts::pause_prompt}) {
        menu::ConsoleTexts changed = menu::utf8_texts();
        EXPECT_TRUE(changed == menu::utf8_texts());
        (changed.*field) += "x";
        EXPECT_FALSE(changed == menu::utf8_texts()) << menu::utf8_texts().*field;
    }
}

TEST(ConsoleTexts, ConversionIsAllOrNothing)
{
    EXPECT_FALSE(platform::convert_texts(menu::gbk_texts(), "ANSI_X3.4-1968").has_value()) << "ASCII lacks the texts";
    EXPECT_FALSE(platform::convert_texts(menu::gbk_texts(), "ISO-8859-1").has_value());
    EXPECT_FALSE(platform::convert_texts(menu::gbk_texts(), "NO-SUCH-CODESET").has_value());
    const auto gb18030 = platform::convert_texts(menu::gbk_texts(), "GB18030");
    ASSERT_TRUE(gb18030.has_value());
    EXPECT_EQ(gb18030->update_note, menu::gbk_texts().update_note);
}

} // namespace
