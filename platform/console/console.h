#pragma once

#include "menu/console.h"
#include "menu/console_texts.h"
#include "platform/streams/terminal_locale.h"
#include "secure/secret_memory.h"

#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>

namespace platform {

// The platform's console over the program's standard streams, reading keys
// as the C library's character type says characters are made; `locale` is
// the proof that it was set from the environment first. An interactive
// POSIX console takes its signal handlers' stack from `secrets`.
std::unique_ptr<menu::Console> make_system_console(const TerminalLocale& locale, std::istream& in, std::ostream& out,
                                                   const menu::ConsoleTexts& texts, secure::SecretMemory& secrets);

// The room make_system_console may take from the secret memory: the signal
// handlers' stack on POSIX, none on Windows, which has no such stack.
std::size_t signal_stack_room();

} // namespace platform
