#pragma once

#include <windows.h>

#include <cstddef>
#include <streambuf>

namespace platform {

// Standard input on Windows, read with ReadFile as the runtime's text mode
// reads it: CR LF becomes LF (a CR alone stays), and a Ctrl-Z (0x1A) ends
// the input for good, from a console, a pipe or a file alike. A broken pipe
// is the end of input; any other failure throws failure::ReadError with the
// system's reason.
class HandleInputBuffer final : public std::streambuf {
public:
    // The call that reads; the tests pass one that fails on request.
    using ReadCall = BOOL(WINAPI*)(HANDLE handle, void* data, DWORD size, DWORD* got, OVERLAPPED* overlapped);

    HandleInputBuffer(HANDLE handle, ReadCall read_call);

protected:
    int_type underflow() override;

private:
    // Reads raw bytes after the `kept` ones already at the buffer's start;
    // returns how many arrived (0 at the end of input).
    std::size_t read_more(std::size_t kept);

    HANDLE m_handle;
    ReadCall m_read;
    bool m_ended = false;
    // A CR last in a read waits to see whether an LF follows.
    bool m_carriage_return_pending = false;
    char m_buffer[4096];
};

} // namespace platform
