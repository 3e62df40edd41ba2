#pragma once

#include <ostream>

namespace platform {

// The process's standard error, for the program's one-line messages. Built
// at its first use: a run that reports nothing sets up no stream, and so
// neither the standard streams nor their locale.
std::ostream& standard_error();

} // namespace platform
