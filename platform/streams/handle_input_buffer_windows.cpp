/*
 * Fills the stream's buffer from a handle and translates it in place to text mode. underflow
 * repeats read_more until a pass leaves at least one character or the input has ended; once
 * m_ended is set, no further read is made.
 */
#include "platform/streams/handle_input_buffer_windows.h"

#include "failure/failure.h"

#include <algorithm>
#include <system_error>

namespace platform {

namespace {

constexpr char k_end_of_file = '\x1a';

} // namespace

HandleInputBuffer::HandleInputBuffer(HANDLE handle, ReadCall read_call) : m_handle(handle), m_read(read_call) {}

std::size_t HandleInputBuffer::read_more(std::size_t kept)
{
    DWORD got = 0;
    if (m_read(m_handle, m_buffer + kept, static_cast<DWORD>(sizeof m_buffer - kept), &got, nullptr)) return got;
    const DWORD reason = GetLastError();
    // The writer of a pipe closed its end: that is the end of input.
    if (reason == ERROR_BROKEN_PIPE || reason == ERROR_HANDLE_EOF) return 0;
    throw failure::ReadError(std::error_code(static_cast<int>(reason), std::system_category()));
}

HandleInputBuffer::int_type HandleInputBuffer::underflow()
{
    while (!m_ended) {
        const std::size_t kept = m_carriage_return_pending ? 1 : 0;
        // The CR held back by the last pass goes first, so that it meets the byte that follows it.
        if (m_carriage_return_pending) m_buffer[0] = '\r';
        const std::size_t got = read_more(kept);
        m_carriage_return_pending = false;
        char* const raw_end = m_buffer + kept + got;
        if (got == 0) {
            m_ended = true;
            // With a CR still held, the pass goes on, so that a CR ending the input is delivered.
            if (kept == 0) break;
        }
        // Text mode: up to a Ctrl-Z, with CR LF taken as LF.
        char* const end = std::find(m_buffer, raw_end, k_end_of_file);
        if (end != raw_end) m_ended = true;
        char* out = m_buffer;
        for (const char* in = m_buffer; in != end; ++in) {
            // "a" CR, then LF "b": the first pass gives "a", the second LF "b".
            if (*in == '\r' && in + 1 == end && !m_ended) {
                m_carriage_return_pending = true;
                break;
            }
            if (*in == '\r' && in + 1 != end && in[1] == '\n') continue;
            *out++ = *in;
        }
        // A pass can come out empty, as when a read brings a single CR; returning then would
        // signal the end too early.
        if (out != m_buffer) {
            setg(m_buffer, m_buffer, out);
            return traits_type::to_int_type(m_buffer[0]);
        }
    }
    return traits_type::eof();
}

} // namespace platform
