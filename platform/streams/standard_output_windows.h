#pragma once

#include "output/block_output_buffer.h"
#include "platform/streams/console_sink_windows.h"
#include "platform/streams/file_sink_windows.h"
#include "platform/streams/standard_output.h"
#include "secure/secret_memory.h"

#include <windows.h>

#include <cstddef>
#include <memory>

namespace platform {

// Standard output's kinds of sink, by the copy of the output it makes: a
// console takes the text as UTF-16 (ConsoleSink); a file, a pipe or the NUL
// device take the bytes with each end of line made CR LF (FileSink), and so
// does a console of code page 936 for the menu, whose texts are GBK for it.
// Each copy holds password characters, so it lives in the secret memory,
// whose every page is locked: only the kind standard output is gets its
// room.
enum class OutputKind { utf16_console, crlf_bytes };

// The kind for `text` to a standard output that is a console (showing
// `code_page`) or not.
OutputKind output_kind(OutputText text, bool console, UINT code_page);

// The kind the process's standard output is for `text`.
OutputKind standard_output_kind(OutputText text);

// The secret memory the sink of `kind` takes for blocks of up to
// `largest_block` bytes: one UTF-16 unit per byte, or two bytes per byte
// (every byte may be an end of line).
std::size_t sink_room(OutputKind kind, std::size_t largest_block);

// The sink of `kind` over `handle`, its room taken from `secrets`, writing
// with `console_write` or `file_write`; the tests pass calls that record.
std::unique_ptr<output::Sink> make_sink(OutputKind kind, HANDLE handle, secure::SecretMemory& secrets,
                                        std::size_t largest_block, ConsoleSink::WriteCall console_write,
                                        FileSink::WriteCall file_write);

} // namespace platform
