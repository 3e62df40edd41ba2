#pragma once

namespace platform {

// What protect_process() obtained from the system.
struct ProcessProtection {
    bool no_dumps = false;      // a crash leaves no core file or dump
    bool memory_closed = false; // other processes of the same user can neither read its memory nor attach
};

// Closes the process to dumps and to other processes of the same user, as
// tools that hold secrets do; called first, before any secret exists. What
// the system refuses is done without: the program goes on.
ProcessProtection protect_process();

} // namespace platform
