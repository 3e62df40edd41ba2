#pragma once

namespace platform {

// Closes the process to dumps and to other processes of the same user, as
// tools that hold secrets do; called first, before any secret exists. What
// the system refuses is done without: the program goes on.
void protect_process();

} // namespace platform
