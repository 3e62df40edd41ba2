#include "failure/failure.h"
#include "platform/standard_output.h"
#include "platform/utf8_split.h"
#include "platform/windows_console_mode.h"
#include "secure/wipe.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace platform {

namespace {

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
            const char* line_end = static_cast<const char*>(std::memchr(data, '\n', static_cast<std::size_t>(end - data)));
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

// A console that does not show code page 936: UTF-8 in the buffer, UTF-16
// to the console. A character cut off by the end of the buffer waits for
// the rest of its bytes.
class ConsoleSink final : public output::Sink {
public:
    // Room for a whole buffer's characters, taken at start: a pass never
    // needs memory.
    explicit ConsoleSink(HANDLE handle) : m_handle(handle) { m_wide.reserve(output::k_standard_capacity); }

    std::size_t deliver(const char* data, std::size_t size) override
    {
        const std::size_t complete = whole_utf8_prefix(data, size);
        if (complete > 0) {
            const int wide_size = MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(complete), nullptr, 0);
            m_wide.resize(static_cast<std::size_t>(wide_size));
            MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(complete), m_wide.data(), wide_size);
            const wchar_t* next = m_wide.data();
            DWORD left = static_cast<DWORD>(wide_size);
            while (left > 0) {
                DWORD written = 0;
                if (!WriteConsoleW(m_handle, next, left, &written, nullptr)) throw_write_error();
                next += written;
                left -= written;
            }
            // It held password characters too.
            secure::wipe(m_wide.data(), m_wide.size() * sizeof(wchar_t));
        }
        return size - complete;
    }

private:
    HANDLE m_handle;
    std::wstring m_wide;
};

} // namespace

std::unique_ptr<output::Sink> make_standard_output_sink()
{
    const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    if (standard_output_wants_utf16()) return std::make_unique<ConsoleSink>(handle);
    return std::make_unique<FileSink>(handle);
}

} // namespace platform
