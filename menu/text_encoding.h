#pragma once

#include "menu/console_texts.h"

namespace menu {

// The texts as the terminal displays them, decided once at start from the
// platform's settings. Where they cannot all be converted completely, the
// GBK texts are written unchanged.
ConsoleTexts texts_for_terminal(const ConsoleTexts& gbk);

} // namespace menu
