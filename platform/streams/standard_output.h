#pragma once

#include "output/block_output_buffer.h"
#include "secure/secret_memory.h"

#include <cstddef>
#include <memory>

namespace platform {

// What a route writes to standard output, which on Windows decides how a
// console gets it:
//   console_texts: the menu's texts, in the encoding texts_for_terminal
//     chose for the same console (GBK for a console of code page 936, which
//     takes the bytes as they are), and its passwords;
//   utf8: UTF-8 text alone (the route for scripts' passwords and
//     passphrases), which a console of any code page takes as UTF-16.
// A file or a pipe takes the bytes either way (on Windows with each end of
// line made CR LF), and on POSIX every output does.
enum class OutputText { console_texts, utf8 };

// Where standard output's buffer delivers: the process's standard output as
// this platform writes it, in blocks of up to `largest_block` bytes of
// `text`. A failed write throws failure::WriteError with the system's
// reason. What the sink holds of the output (on Windows, a console's UTF-16
// copy or a file's CR LF copy, whichever standard output needs) it takes
// from `secrets`: standard_output_sink_room(largest_block, text) bytes.
std::unique_ptr<output::Sink> make_standard_output_sink(secure::SecretMemory& secrets, std::size_t largest_block,
                                                        OutputText text);
std::size_t standard_output_sink_room(std::size_t largest_block, OutputText text);

} // namespace platform
