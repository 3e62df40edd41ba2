#pragma once

#include "menu/console.h"
#include "menu/console_texts.h"
#include "platform/streams/terminal_locale.h"

#include <istream>
#include <memory>
#include <ostream>

namespace platform {

// The platform's console over the program's standard streams, reading keys
// as the C library's character type says characters are made; `locale` is
// the proof that it was set from the environment first.
std::unique_ptr<menu::Console> make_system_console(const TerminalLocale& locale, std::istream& in, std::ostream& out,
                                                   const menu::ConsoleTexts& texts);

} // namespace platform
