#pragma once

#include "output/block_output_buffer.h"

#include <ostream>

namespace platform {

// The process's standard error, for the program's one-line messages, as a
// stream for the menu, built at its first use: a run that reports nothing
// sets up no stream, and so neither the standard streams nor their locale.
std::ostream& standard_error();

// The same as a sink, each message delivered whole, for the route for
// scripts: a run of it sets up no stream at all.
output::Sink& standard_error_sink();

} // namespace platform
