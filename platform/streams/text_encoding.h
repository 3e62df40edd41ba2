#pragma once

#include "menu/console_texts.h"
#include "platform/streams/terminal_locale.h"

namespace platform {

// The texts as the terminal displays them, decided once at start from the
// platform's settings and the locale taken. Where they cannot all be
// converted completely, the GBK texts are written unchanged.
menu::ConsoleTexts texts_for_terminal(const TerminalLocale& locale, const menu::ConsoleTexts& gbk);

} // namespace platform
