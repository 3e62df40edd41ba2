#pragma once

namespace platform {

// Ends the program for lack of memory: the terminal put back as at any
// other end (by the hook below), "quorvane: out of memory" on standard
// error, status 3; written without allocating, and nothing else is written
// after it.
[[noreturn]] void end_for_lack_of_memory();

// Whether the process is short of memory now: a failure of the C library
// (a locale, a character conversion) that was in truth a lack of memory
// reports it as something else, so the program asks before taking the
// failure at its word.
bool memory_is_short();

// From now on a failed allocation ends the program that way, rather than
// throwing std::bad_alloc (whose handling could itself need memory).
void end_for_lack_of_memory_on_failed_allocation();

// What the end for lack of memory calls first to put the terminal back:
// the console installs it when it takes the terminal, so that this part
// needs nothing of the console's. It runs wherever memory ran out, with
// none left: like a signal handler, it must be async-signal-safe and
// allocate nothing. One at a time; nullptr removes it.
using TerminalRestore = void (*)();
void install_terminal_restore(TerminalRestore restore);

} // namespace platform
