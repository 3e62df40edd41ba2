#pragma once

#include <cstddef>
#include <termios.h>

namespace platform {

// What an interactive session changes on its terminal (the key mode of a
// pause, the window title) is put back whenever the program ends, a signal
// included, and while it is stopped. Signals the caller left ignored when
// the program started stay ignored, in every state.
//
// The terminal is touched from a handler only while the program's process
// group is the terminal's foreground group (or the terminal is not the
// controlling one): in the background it belongs to the shell, and a
// change there would stop the program with SIGTTOU instead of ending it.
namespace terminal_signals {

// The bytes that save the window title on the terminal's title stack
// (xterm's), and that put the saved one back. Terminals without the stack
// ignore them.
inline constexpr char k_save_title[] = "\x1b[22;0t";
inline constexpr char k_restore_title[] = "\x1b[23;0t";

// From now on, every signal whose default action ends the process and that
// the program may catch first puts the terminal back, then ends the program
// by that same signal with its default action, unless it was ignored at
// start. That includes the fault signals (SEGV, BUS, FPE, ILL, ABRT, TRAP,
// SYS), sent from outside or not: a real fault still ends as that fault.
// A stop (Ctrl-Z, SIGTSTP) puts the terminal back too, and continuing in
// the foreground takes the session's mode and title again. `title` is what
// sets the program's title, taken again after a stop.
//
// Every handler runs on `stack` (stack_size() bytes, from the secret
// memory), which the end of each pass wipes: the kernel saves there the
// registers of the moment the signal came, a pass's draws among them.
void guard_session(const char* title, unsigned char* stack);

// The size of the handlers' stack: what the system asks for a signal's
// frame, which holds the processor's whole register file
// (sysconf(_SC_MINSIGSTKSZ); SIGSTKSZ where the system cannot say), and the
// handlers' own calls.
std::size_t stack_size();

// Puts back what the session changed on the terminal, from anywhere, a
// signal handler and the end for lack of memory included: the mode, if a
// pause holds it, and the title, if it was saved; the title at most once.
void put_terminal_back();

// Records that the save of the title was written out: from now on the
// title is put back.
void mark_title_saved();

// Whether a saved title is to be put back.
bool title_to_restore();

// The program ends normally: the title is put back exactly once, whatever
// signal arrives during or after this.
void end_session();

// For the length of one pause: the terminal in `pause_mode`, to be put back
// to `saved_mode`. Each call changes the mode itself, with the stop and
// continue signals held off, so that a handler never sees the mode and the
// state disagree. pause_begins() returns false when the mode could not be
// taken; then there is no pause to end.
bool pause_begins(const termios& saved_mode, const termios& pause_mode);
void pause_ends();

} // namespace terminal_signals

} // namespace platform
