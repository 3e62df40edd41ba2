/*
 * Copies a block into the caller's room with each LF widened to CR LF, then writes the copy out
 * until the system has taken it all. The room must outlive the sink, whose destructor wipes the
 * whole of it.
 */
#include "platform/streams/file_sink_windows.h"

#include "failure/failure.h"
#include "secure/wipe.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace platform {

FileSink::FileSink(HANDLE handle, char* room, std::size_t room_size, WriteCall write_call)
    : m_handle(handle), m_room(room), m_room_size(room_size), m_write(write_call)
{
}

FileSink::~FileSink()
{
    secure::wipe(m_room, m_room_size);
}

std::size_t FileSink::deliver(const char* data, std::size_t size)
{
    // Checked before any copying, since the loop below has no bound of its own: four LFs need
    // eight bytes of room.
    if (size > m_room_size / 2) throw failure::ProgramMistake("a block larger than half the file sink's room");
    char* copied = m_room;
    for (const char* const end = data + size; data != end;) {
        // Copies run by run: "a\nb" becomes the four bytes a, CR, LF, b. A CR already before an LF
        // is kept, giving CR CR LF.
        const char* line_end = static_cast<const char*>(std::memchr(data, '\n', static_cast<std::size_t>(end - data)));
        const char* const run_end = line_end == nullptr ? end : line_end;
        copied = std::copy(data, run_end, copied);
        if (line_end == nullptr) break;
        *copied++ = '\r';
        *copied++ = '\n';
        data = line_end + 1;
    }
    // The part of the room the block used, however the write ends.
    const secure::WipeOnLeaving wipe_room(m_room, static_cast<std::size_t>(copied - m_room));
    const char* next = m_room;
    std::size_t left = static_cast<std::size_t>(copied - m_room);
    while (left > 0) {
        DWORD written = 0;
        // WriteFile's size is a 32-bit DWORD, so a larger remainder goes out in pieces of at most
        // 1 GiB.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(left, std::size_t{1} << 30));
        if (!m_write(m_handle, next, chunk, &written, nullptr)) {
            throw failure::WriteError(std::error_code(static_cast<int>(GetLastError()), std::system_category()));
        }
        next += written;
        left -= written;
    }
    return 0;
}

} // namespace platform
