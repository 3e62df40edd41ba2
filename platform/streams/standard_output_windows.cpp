#include "platform/streams/standard_output.h"

#include "failure/failure.h"
#include "platform/streams/console_mode_windows.h"
#include "platform/streams/console_sink_windows.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// One UTF-16 unit for each byte of a full output buffer.
constexpr std::size_t k_console_room_size = output::k_standard_capacity;

[[noreturn]] void throw_write_error()
{
    throw failure::WriteError(std::error_code(static_cast<int>(GetLastError()), std::system_category()));
}

void write_all(HANDLE handle, const char* data, std::size_t size)
{
    while (size > 0) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        if (!WriteFile(handle, data, chunk, &written, nullptr)) throw_write_error();
        data += written;
        size -= written;
    }
}

// A file or a pipe: the bytes as they are, with each end of line written as
// CR LF, as a Windows text stream writes it.
class FileSink final : public output::Sink {
public:
    explicit FileSink(HANDLE handle) : m_handle(handle) {}

    std::size_t deliver(const char* data, std::size_t size) override
    {
        const char* const end = data + size;
        while (data != end) {
            const char* line_end =
                static_cast<const char*>(std::memchr(data, '\n', static_cast<std::size_t>(end - data)));
            if (line_end == nullptr) {
                write_all(m_handle, data, static_cast<std::size_t>(end - data));
                break;
            }
            write_all(m_handle, data, static_cast<std::size_t>(line_end - data));
            write_all(m_handle, "\r\n", 2);
            data = line_end + 1;
        }
        return 0;
    }

private:
    HANDLE m_handle;
};

} // namespace

std::size_t standard_output_sink_room()
{
    return secure::SecretMemory::room_for(k_console_room_size * sizeof(wchar_t), alignof(wchar_t));
}

std::unique_ptr<output::Sink> make_standard_output_sink(secure::SecretMemory& secrets)
{
    const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    // Taken whether or not the console needs it, so that the secret
    // memory's layout does not depend on where the output goes.
    auto* const room =
        reinterpret_cast<wchar_t*>(secrets.take(k_console_room_size * sizeof(wchar_t), alignof(wchar_t)));
    if (standard_output_wants_utf16()) {
        return std::make_unique<ConsoleSink>(handle, room, k_console_room_size, ::WriteConsoleW);
    }
    return std::make_unique<FileSink>(handle);
}

} // namespace platform
