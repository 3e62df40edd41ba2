#pragma once

#include "menu/console.h"
#include "menu/console_texts.h"
#include "platform/streams/terminal_locale.h"
#include "secure/signal_stack.h"

#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>

namespace platform {

// The platform's console over the program's standard streams, reading keys
// as the C library's character type says characters are made; `locale` is
// the proof that it was set from the environment first. An interactive
// POSIX console runs its signal handlers on `signal_stack`, which the
// caller took from the secret memory (signal_stack_size() bytes, aligned to
// k_signal_stack_alignment) and wipes at the end of each pass.
std::unique_ptr<menu::Console> make_system_console(const TerminalLocale& locale, std::istream& in, std::ostream& out,
                                                   const menu::ConsoleTexts& texts, secure::SignalStack signal_stack);

// The size of the stack the console runs its signal handlers on: 0 where
// it installs none (on Windows, which has no such stack, and for a menu on
// pipes).
std::size_t signal_stack_size();
inline constexpr std::size_t k_signal_stack_alignment = 64;

// The room a signal stack may take from the secret memory, whatever the
// standard streams are: none on Windows.
std::size_t signal_stack_room();

} // namespace platform
