#pragma once

namespace platform {

// The platform's end of end_for_lack_of_memory(): "quorvane: out of
// memory" on standard error, written without allocating, then the process
// ends at once with status 3.
[[noreturn]] void exit_for_lack_of_memory();

} // namespace platform
