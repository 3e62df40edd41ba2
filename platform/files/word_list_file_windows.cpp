#include "platform/files/word_list_file.h"

#include "failure/failure.h"

#include <windows.h>

#include <algorithm>
#include <system_error>

namespace platform {

namespace {

constexpr std::size_t k_first_read = std::size_t{64} * 1024;
constexpr std::size_t k_mebibyte = std::size_t{1024} * 1024;

[[noreturn]] void fail(const std::string& path, DWORD reason)
{
    throw failure::UnreadableWordList(path, std::error_code(static_cast<int>(reason), std::system_category()));
}

[[noreturn]] void too_large(const std::string& path, std::size_t limit)
{
    throw failure::BadWordList("word list " + failure::shown(path) + ": larger than " +
                               std::to_string(limit / k_mebibyte) + " MiB (" + std::to_string(limit) + " bytes)");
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
    // A file on a disk says its size, so one too large is refused unread and
    // one that fits is read into room of its size. Any other kind (a pipe,
    // a device) is read to its end, the room growing as it comes; its
    // size, or a file's that grows meanwhile, is held to the limit as it is
    // read.
    std::size_t room = k_first_read;
    LARGE_INTEGER size{};
    if (GetFileType(file.get()) == FILE_TYPE_DISK && GetFileSizeEx(file.get(), &size)) {
        if (static_cast<unsigned long long>(size.QuadPart) > limit) too_large(path, limit);
        // One byte more, to meet the end without growing.
        room = static_cast<std::size_t>(size.QuadPart) + 1;
    }
    std::vector<char> bytes(std::min(room, limit + 1));
    std::size_t held = 0;
    for (;;) {
        if (held == bytes.size()) {
            if (held > limit) too_large(path, limit);
            bytes.resize(std::min(std::max(held * 2, k_first_read), limit + 1));
        }
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - held, std::size_t{1} << 30));
        if (!ReadFile(file.get(), bytes.data() + held, wanted, &got, nullptr)) {
            const DWORD reason = GetLastError();
            // The writer of a pipe closed its end: that is the end of the
            // list.
            if (reason != ERROR_BROKEN_PIPE && reason != ERROR_HANDLE_EOF) fail(path, reason);
            got = 0;
        }
        if (got == 0) break;
        held += got;
    }
    if (held > limit) too_large(path, limit);
    bytes.resize(held);
    return bytes;
}

} // namespace platform
