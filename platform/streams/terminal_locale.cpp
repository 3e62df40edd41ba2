#include "platform/streams/terminal_locale.h"

#include <clocale>

namespace platform {

TerminalLocale take_terminal_locale()
{
    // Only the character type: it tells which encoding the terminal shows.
    return TerminalLocale(std::setlocale(LC_CTYPE, "") != nullptr);
}

} // namespace platform
