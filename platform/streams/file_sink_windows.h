#pragma once

#include "output/block_output_buffer.h"

#include <windows.h>

#include <cstddef>

namespace platform {

// Standard output's sink for a file or a pipe: the bytes as they are, each
// end of line written as CR LF, as a Windows text stream writes it. A block
// goes out in one WriteFile (more only when the system takes part of it),
// not two calls a line: the CR LF copy is made in a room of the caller's
// (in the secret memory, twice the largest block, as every byte may be an
// end of line), since it holds password characters too: wiped after every
// write, a failed one included, and at the end. A failed write throws
// failure::WriteError.
class FileSink final : public output::Sink {
public:
    // The call that writes, WriteFile's form; the tests pass one that
    // records or fails.
    using WriteCall = BOOL(WINAPI*)(HANDLE handle, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped);

    FileSink(HANDLE handle, char* room, std::size_t room_size, WriteCall write_call);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    std::size_t deliver(const char* data, std::size_t size) override;

private:
    HANDLE m_handle;
    char* m_room;
    std::size_t m_room_size;
    WriteCall m_write;
};

} // namespace platform
