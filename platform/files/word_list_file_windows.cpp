#include "platform/files/word_list_file.h"

#include "failure/failure.h"

#include <windows.h>

#include <system_error>

namespace platform {

namespace {

[[noreturn]] void fail(const std::string& path, DWORD reason)
{
    throw failure::UnreadableWordList(path, std::error_code(static_cast<int>(reason), std::system_category()));
}

// The path in UTF-16, as the system names files: the ANSI code page would
// turn a character it lacks into another file's name.
std::wstring wide_path(const std::string& path)
{
    if (path.empty()) return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()), nullptr, 0);
    if (size <= 0) fail(path, GetLastError());
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()), wide.data(), size);
    return wide;
}

class Handle {
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle() { CloseHandle(m_handle); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

} // namespace

std::vector<char> read_word_list_file(const std::string& path, std::size_t limit)
{
    // An empty name is no file; CreateFileW would name the reason oddly.
    if (path.empty()) fail(path, ERROR_PATH_NOT_FOUND);
    const std::wstring wide = wide_path(path);
    // Shared for writing too: a list an editor holds open is still read.
    HANDLE opened = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) fail(path, GetLastError());
    const Handle file(opened);
    // Read to the end rather than by the file's size, which a pipe or a
    // device has not; one byte past the limit shows a list too large.
    std::vector<char> bytes;
    constexpr std::size_t k_chunk = std::size_t{1} << 16;
    for (;;) {
        if (bytes.size() > limit) {
            throw failure::BadWordList("word list " + failure::shown(path) + " is larger than " +
                                       std::to_string(limit) + " bytes");
        }
        const std::size_t before = bytes.size();
        const std::size_t wanted = std::min(k_chunk, limit + 1 - before);
        bytes.resize(before + wanted);
        DWORD got = 0;
        if (!ReadFile(file.get(), bytes.data() + before, static_cast<DWORD>(wanted), &got, nullptr)) {
            const DWORD reason = GetLastError();
            // The writer of a pipe closed its end: that is the end of the list.
            if (reason != ERROR_BROKEN_PIPE && reason != ERROR_HANDLE_EOF) fail(path, reason);
            got = 0;
        }
        bytes.resize(before + got);
        if (got == 0) return bytes;
    }
}

} // namespace platform
