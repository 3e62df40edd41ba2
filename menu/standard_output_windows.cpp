/*
 * Picks one of two buffers for standard output: one writes bytes with CR LF line ends, the other
 * turns UTF-8 into UTF-16 for the console. The base class calls deliver with each block, and moves
 * the bytes reported as kept back to the front of the next one. A failed write leaves as a
 * WriteError with the system's description of the error.
 */
#include "menu/block_output_buffer.h"
#include "menu/standard_output.h"
#include "menu/windows_console_mode.h"

#include "composer/secure_wipe.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace menu {

namespace {

// Asks for the English message first, then for whatever language the system finds. The closing
// period and line break are trimmed, so the text can end a one-line message; if nothing remains,
// the code's number stands in.
std::string describe_error(DWORD code)
{
    char text[512];
    DWORD size = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), text, sizeof text, nullptr);
    if (size == 0) {
        size = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                              sizeof text, nullptr);
    }
    while (size > 0 && (text[size - 1] == '\r' || text[size - 1] == '\n' || text[size - 1] == ' ' ||
                        text[size - 1] == '.')) {
        --size;
    }
    if (size == 0) return "Windows error " + std::to_string(code);
    return std::string(text, size);
}

// Call it straight after the failed call, since another system call may replace the last error.
[[noreturn]] void throw_write_error()
{
    throw WriteError("write error: " + describe_error(GetLastError()));
}

void write_all(HANDLE handle, const char* data, std::size_t size)
{
    while (size > 0) {
        DWORD written = 0;
        // WriteFile takes a 32-bit count, so each request is capped at 1 GiB. Uncapped, a size of
        // 2^32 would become 0 and the loop would never advance.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        if (!WriteFile(handle, data, chunk, &written, nullptr)) throw_write_error();
        data += written;
        size -= written;
    }
}

// A file or a pipe: the bytes as they are, with each end of line written as
// CR LF, as a Windows text stream writes it.
class FileOutputBuffer final : public BlockOutputBuffer {
public:
    FileOutputBuffer(HANDLE handle, std::size_t capacity) : BlockOutputBuffer(capacity), m_handle(handle) {}

protected:
    std::size_t deliver(const char* data, std::size_t size) override
    {
        const char* const end = data + size;
        while (data != end) {
            // "a\nb" goes out as "a", CR LF, "b". For an empty line the first write_all has size 0
            // and writes nothing.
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
class ConsoleOutputBuffer final : public BlockOutputBuffer {
public:
    ConsoleOutputBuffer(HANDLE handle, std::size_t capacity) : BlockOutputBuffer(capacity), m_handle(handle) {}

protected:
    std::size_t deliver(const char* data, std::size_t size) override
    {
        // Looks back over at most three bytes for the last character's lead byte. If the block
        // ends in E6 9B, back = 2 finds E6, whose length 3 is more than 2, so both bytes are kept
        // for the next block.
        std::size_t complete = size;
        for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
            const auto byte = static_cast<unsigned char>(data[size - back]);
            if ((byte & 0xC0) == 0x80) continue; // a continuation byte
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            if (length > back) complete = size - back;
            break;
        }
        if (complete > 0) {
            // The first call only measures, the second fills m_wide.
            const int wide_size = MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(complete), nullptr, 0);
            m_wide.resize(static_cast<std::size_t>(wide_size));
            MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(complete), m_wide.data(), wide_size);
            const wchar_t* next = m_wide.data();
            DWORD left = static_cast<DWORD>(wide_size);
            while (left > 0) {
                DWORD written = 0;
                // Counts UTF-16 units, not bytes, and may write fewer than asked.
                if (!WriteConsoleW(m_handle, next, left, &written, nullptr)) throw_write_error();
                next += written;
                left -= written;
            }
            composer::secure_wipe(m_wide.data(), m_wide.size() * sizeof(wchar_t));
        }
        return size - complete;
    }

private:
    HANDLE m_handle;
    std::wstring m_wide;
};

} // namespace

std::unique_ptr<std::streambuf> make_standard_output_buffer()
{
    // Neither buffer closes this handle.
    const HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    if (standard_output_wants_utf16()) return std::make_unique<ConsoleOutputBuffer>(handle, 64 * 1024);
    return std::make_unique<FileOutputBuffer>(handle, 64 * 1024);
}

} // namespace menu
