#pragma once

#include "menu/console_texts.h"

#include <optional>

namespace platform {

// Every text converted from GBK into codeset by iconv, or nothing when
// iconv lacks the conversion or any character of any text.
std::optional<menu::ConsoleTexts> convert_texts(const menu::ConsoleTexts& gbk, const char* codeset);

} // namespace platform
