#pragma once

#include <cstddef>

namespace secure {

// The stack the program's signal handlers run on, where it gives them one
// (the menu's terminal session, on POSIX), taken from the secret memory by
// the route that owns the console: the kernel saves there, for each
// handler, the registers of the moment the signal came, a pass's draws and
// characters among them. Empty where there is none.
struct SignalStack {
    unsigned char* base = nullptr;
    std::size_t size = 0;
};

// Wipes the signal stack, if there is one, unless the caller is running on
// it: a handler's own frames are never pulled from under it. Called at the
// end of every pass, once the vector registers are cleared, so that a
// signal that comes during the wipe saves nothing of the pass.
void wipe_signal_stack(SignalStack stack);

} // namespace secure
