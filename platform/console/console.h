#pragma once

#include "menu/console.h"
#include "menu/console_texts.h"

#include <istream>
#include <memory>
#include <ostream>

namespace platform {

// The platform's console over the program's standard streams.
std::unique_ptr<menu::Console> make_system_console(std::istream& in, std::ostream& out,
                                                   const menu::ConsoleTexts& texts);

} // namespace platform
