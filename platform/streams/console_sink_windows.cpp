/*
 * Converts the whole characters of a UTF-8 block to UTF-16 in the caller's room, then writes them
 * to the console in as many calls as it takes. The room must outlive the sink, whose destructor
 * still wipes it.
 */
#include "platform/streams/console_sink_windows.h"

#include "failure/failure.h"
#include "platform/streams/utf8_split_windows.h"
#include "secure/wipe.h"

#include <system_error>

namespace platform {

ConsoleSink::ConsoleSink(HANDLE handle, wchar_t* room, std::size_t room_size, WriteCall write_call)
    : m_handle(handle), m_room(room), m_room_size(room_size), m_write(write_call)
{
}

ConsoleSink::~ConsoleSink()
{
    secure::wipe(m_room, m_room_size * sizeof(wchar_t));
}

std::size_t ConsoleSink::deliver(const char* data, std::size_t size)
{
    const std::size_t complete = whole_utf8_prefix(data, size);
    // Either the block is empty or it holds only the start of a character: nothing is written and
    // every byte goes back.
    if (complete == 0) return size;
    // Each UTF-8 byte gives at most one UTF-16 unit.
    if (complete > m_room_size) throw failure::ProgramMistake("a block larger than the console's room");
    const int wide_size =
        MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(complete), m_room, static_cast<int>(m_room_size));
    // The part of the room the block used, however the write ends.
    const secure::WipeOnLeaving wipe_room(m_room, static_cast<std::size_t>(wide_size) * sizeof(wchar_t));
    const wchar_t* next = m_room;
    DWORD left = static_cast<DWORD>(wide_size);
    while (left > 0) {
        DWORD written = 0;
        if (!m_write(m_handle, next, left, &written, nullptr)) {
            throw failure::WriteError(std::error_code(static_cast<int>(GetLastError()), std::system_category()));
        }
        next += written;
        left -= written;
    }
    // A ten-byte block ending in two bytes of a three-byte character writes eight and returns 2.
    return size - complete;
}

} // namespace platform
