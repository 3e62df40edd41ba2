#include "platform/streams/standard_output.h"

#include "platform/streams/console_mode_windows.h"
#include "platform/streams/console_sink_windows.h"
#include "platform/streams/file_sink_windows.h"

namespace platform {

namespace {

// One UTF-16 unit for each byte of a full output buffer.
constexpr std::size_t k_console_room_size = output::k_standard_capacity;
// A full output buffer of ends of lines, each made CR LF.
constexpr std::size_t k_file_room_size = 2 * output::k_standard_capacity;

} // namespace

std::size_t standard_output_sink_room()
{
    return secure::SecretMemory::room_for(k_console_room_size * sizeof(wchar_t), alignof(wchar_t)) +
           secure::SecretMemory::room_for(k_file_room_size, 1);
}

std::unique_ptr<output::Sink> make_standard_output_sink(secure::SecretMemory& secrets)
{
    const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    // Both taken whichever the output needs, so that the secret memory's
    // layout does not depend on where the output goes.
    auto* const room =
        reinterpret_cast<wchar_t*>(secrets.take(k_console_room_size * sizeof(wchar_t), alignof(wchar_t)));
    auto* const file_room = reinterpret_cast<char*>(secrets.take(k_file_room_size, 1));
    if (standard_output_wants_utf16()) {
        return std::make_unique<ConsoleSink>(handle, room, k_console_room_size, ::WriteConsoleW);
    }
    return std::make_unique<FileSink>(handle, file_room, k_file_room_size, ::WriteFile);
}

} // namespace platform
