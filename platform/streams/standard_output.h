#pragma once

#include "output/block_output_buffer.h"
#include "secure/secret_memory.h"

#include <cstddef>
#include <memory>

namespace platform {

// Where standard output's buffer delivers: the process's standard output as
// this platform writes it, in blocks of up to `largest_block` bytes. A
// failed write throws failure::WriteError with the system's reason. What
// the sink holds of the output (on Windows, a console's UTF-16 copy or a
// file's CR LF copy, whichever standard output needs) it takes from
// `secrets`: standard_output_sink_room(largest_block) bytes.
std::unique_ptr<output::Sink> make_standard_output_sink(secure::SecretMemory& secrets, std::size_t largest_block);
std::size_t standard_output_sink_room(std::size_t largest_block);

} // namespace platform
