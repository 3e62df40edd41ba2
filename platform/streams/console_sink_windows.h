#pragma once

#include "output/block_output_buffer.h"

#include <windows.h>

#include <cstddef>

namespace platform {

// Standard output's sink for a console (for the menu, one that does not
// show code page 936): UTF-8 in the buffer, UTF-16 to the console, whatever
// its code page. A character cut off by the
// end of a block is handed back, to go out with the next. The UTF-16 text
// is made in a room of the caller's (in the secret memory), as it holds
// password characters too: wiped after every write, a failed one included,
// and at the end. A failed write throws failure::WriteError.
class ConsoleSink final : public output::Sink {
public:
    // The call that writes; the tests pass one that records or fails.
    using WriteCall = BOOL(WINAPI*)(HANDLE handle, const void* text, DWORD size, DWORD* written, void* reserved);

    // `room` holds `room_size` UTF-16 units: one per byte of the largest
    // block the sink is given.
    ConsoleSink(HANDLE handle, wchar_t* room, std::size_t room_size, WriteCall write_call);
    ~ConsoleSink() override;
    ConsoleSink(const ConsoleSink&) = delete;
    ConsoleSink& operator=(const ConsoleSink&) = delete;

    std::size_t deliver(const char* data, std::size_t size) override;

private:
    HANDLE m_handle;
    wchar_t* m_room;
    std::size_t m_room_size;
    WriteCall m_write;
};

} // namespace platform
