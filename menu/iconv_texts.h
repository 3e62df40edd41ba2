#pragma once

#include "menu/console_texts.h"

#include <optional>

namespace menu {

// Every text converted from GBK into codeset by iconv, or nothing when
// iconv lacks the conversion or any character of any text.
std::optional<ConsoleTexts> convert_texts(const ConsoleTexts& gbk, const char* codeset);

} // namespace menu
