#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace menu {

// The program's name and version, as the banner and the window title show it.
inline constexpr std::string_view k_program_name = "Quorvane2.0";

// Every text the program writes, in one encoding. The program holds them in
// GBK (code page 936) and in UTF-8; the platform takes one of the two for
// its terminal, or converts the GBK texts for any other encoding.
struct ConsoleTexts {
    std::string banner;
    std::string update_heading;
    std::string update_note;
    std::string menu_prompt;
    std::string length_prompt;
    std::string result_caption;
    // Written by the console's own pause, where no command interpreter
    // supplies a prompt.
    std::string pause_prompt;

    // Every text converted, or nothing if any one cannot be.
    std::optional<ConsoleTexts>
    converted(const std::function<std::optional<std::string>(const std::string&)>& convert) const;

    bool operator==(const ConsoleTexts& other) const;
};

// The texts in GBK, byte for byte.
const ConsoleTexts& gbk_texts();

// The same texts in UTF-8, exactly as converting gbk_texts() gives them:
// a UTF-8 terminal, the most common, then needs no conversion at start.
const ConsoleTexts& utf8_texts();

} // namespace menu
