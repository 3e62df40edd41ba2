#pragma once

#include <termios.h>

namespace platform {

// What an interactive session changes on its terminal (the key mode of a
// pause, the window title) is put back whenever the program ends, a signal
// included. Signals the caller left ignored when the program started stay
// ignored, in every state.
namespace terminal_signals {

// The bytes that save the window title on the terminal's title stack
// (xterm's), and that put the saved one back. Terminals without the stack
// ignore them.
inline constexpr char k_save_title[] = "\x1b[22;0t";
inline constexpr char k_restore_title[] = "\x1b[23;0t";

// From now on, each signal sent from outside whose default action ends the
// process (HUP, INT, QUIT, TERM, USR1, USR2, ALRM, VTALRM, PROF, XCPU,
// XFSZ, PIPE, IO, PWR and the real-time ones) first puts the terminal back,
// then ends the program by that same signal, unless it was ignored at
// start. The program's own faults (SEGV, BUS, FPE, ILL, ABRT, TRAP, SYS)
// keep their default action.
void guard_session();

// Puts back what the session changed on the terminal, from anywhere, a
// signal handler included: the mode, if a pause holds it, and the title.
void put_terminal_back();

// The title was saved: it is put back at the end.
void title_saved();

// Whether a saved title is to be put back.
bool title_to_restore();

// For the length of one pause: the terminal in `pause_mode`, to be put back
// to `saved_mode`. A stop (Ctrl-Z) puts it back, and a continue takes the
// pause's mode again, unless the stop signal was ignored at start.
void pause_begins(const termios& saved_mode, const termios& pause_mode);
void pause_ends();

} // namespace terminal_signals

} // namespace platform
