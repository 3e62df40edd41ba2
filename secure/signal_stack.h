#pragma once

#include <cstddef>

namespace secure {

// The stack the program's signal handlers run on, where it gives them one
// (the menu's terminal session, on POSIX), taken from the secret memory:
// the kernel saves there, for each handler, the registers of the moment
// the signal came, a pass's draws and characters among them. Set once,
// before the first handler can run; the region stays the caller's.
void hold_signal_stack(unsigned char* base, std::size_t size);

// Wipes the signal stack, if there is one, unless the caller is running on
// it: a handler's own frames are never pulled from under it. Called at the
// end of every pass, once the vector registers are cleared, so that a
// signal that comes during the wipe saves nothing of the pass.
void wipe_signal_stack();

} // namespace secure
