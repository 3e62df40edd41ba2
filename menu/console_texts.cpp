#include "menu/console_texts.h"

namespace menu {

const ConsoleTexts& gbk_texts()
{
    // GBK byte strings; the text and its length in bytes beside each.
    static const ConsoleTexts texts{
        // "Quorvane2.0", 11 bytes
        std::string(k_program_name),
        // "更新说明:" with an ASCII colon, 9 bytes
        "\xb8\xfc\xd0\xc2\xcb\xb5\xc3\xf7:",
        // "本次更新采取了网友"wexomiru"的意见,简化了代码。" with ASCII quotes and
        // comma and an ideographic full stop (A1 A3), 47 bytes
        "\xb1\xbe\xb4\xce\xb8\xfc\xd0\xc2\xb2\xc9\xc8\xa1\xc1\xcb\xcd\xf8\xd3\xd1\"wexomiru\"\xb5\xc4\xd2\xe2\xbc\xfb,"
        "\xbc\xf2\xbb\xaf\xc1\xcb\xb4\xfa\xc2\xeb\xa1\xa3",
        // "1.纯数字  2.纯英文  3.混合模式  4.退出 请选择：" ending in a full-width
        // colon (A3 BA), 47 bytes
        "1.\xb4\xbf\xca\xfd\xd7\xd6  2.\xb4\xbf\xd3\xa2\xce\xc4  3.\xbb\xec\xba\xcf\xc4\xa3\xca\xbd  4.\xcd\xcb\xb3\xf6 "
        "\xc7\xeb\xd1\xa1\xd4\xf1\xa3\xba",
        // "请输入密码位数：", 16 bytes
        "\xc7\xeb\xca\xe4\xc8\xeb\xc3\xdc\xc2\xeb\xce\xbb\xca\xfd\xa3\xba",
        // "您的密码是：", 12 bytes
        "\xc4\xfa\xb5\xc4\xc3\xdc\xc2\xeb\xca\xc7\xa3\xba",
        // "请按任意键继续. . .", 19 bytes
        "\xc7\xeb\xb0\xb4\xc8\xce\xd2\xe2\xbc\xfc\xbc\xcc\xd0\xf8. . .",
    };
    return texts;
}

const ConsoleTexts& utf8_texts()
{
    static const ConsoleTexts texts{
        std::string(k_program_name),
        "更新说明:",
        "本次更新采取了网友\"wexomiru\"的意见,简化了代码。",
        "1.纯数字  2.纯英文  3.混合模式  4.退出 请选择：",
        "请输入密码位数：",
        "您的密码是：",
        "请按任意键继续. . .",
    };
    return texts;
}

bool ConsoleTexts::operator==(const ConsoleTexts& other) const
{
    return banner == other.banner && update_heading == other.update_heading && update_note == other.update_note &&
           menu_prompt == other.menu_prompt && length_prompt == other.length_prompt &&
           result_caption == other.result_caption && pause_prompt == other.pause_prompt;
}

std::optional<ConsoleTexts>
ConsoleTexts::converted(const std::function<std::optional<std::string>(const std::string&)>& convert) const
{
    ConsoleTexts result;
    const std::pair<const std::string*, std::string*> fields[] = {
        {&banner, &result.banner},
        {&update_heading, &result.update_heading},
        {&update_note, &result.update_note},
        {&menu_prompt, &result.menu_prompt},
        {&length_prompt, &result.length_prompt},
        {&result_caption, &result.result_caption},
        {&pause_prompt, &result.pause_prompt},
    };
    for (const auto& [from, to] : fields) {
        std::optional<std::string> text = convert(*from);
        if (!text) return std::nullopt;
        *to = std::move(*text);
    }
    return result;
}

} // namespace menu
