#pragma once

#include "output/block_output_buffer.h"

#include <memory>

namespace platform {

// Where standard output's buffer delivers: the process's standard output as
// this platform writes it. A failed write throws failure::WriteError with the
// system's reason.
std::unique_ptr<output::Sink> make_standard_output_sink();

} // namespace platform
