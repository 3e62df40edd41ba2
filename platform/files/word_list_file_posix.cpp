#include "platform/files/word_list_file.h"

#include "failure/failure.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::size_t k_first_read = std::size_t{64} * 1024;
constexpr std::size_t k_mebibyte = std::size_t{1024} * 1024;

[[noreturn]] void cannot_read(const std::string& path)
{
    throw failure::UnreadableWordList(path, std::error_code(errno, std::system_category()));
}

[[noreturn]] void too_large(const std::string& path, std::size_t limit)
{
    throw failure::BadWordList("word list " + failure::shown(path) + ": larger than " +
                               std::to_string(limit / k_mebibyte) + " MiB (" + std::to_string(limit) + " bytes)");
}

// Closes the descriptor however the read ends.
class OpenFile {
public:
    explicit OpenFile(int descriptor) : m_descriptor(descriptor) {}
    ~OpenFile()
    {
        if (m_descriptor >= 0) ::close(m_descriptor);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int descriptor() const { return m_descriptor; }

private:
    int m_descriptor;
};

} // namespace

std::vector<char> read_word_list_file(const std::string& path, std::size_t limit)
{
    const OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.descriptor() < 0) cannot_read(path);
    // A regular file says its size, so one too large is refused unread and
    // one that fits is read into room of its size. Any other kind (a pipe,
    // a device) is read to its end, the room growing as it comes; its
    // size, or a file's that grows meanwhile, is held to the limit as it
    // is read.
    struct stat status {};
    if (::fstat(file.descriptor(), &status) != 0) cannot_read(path);
    std::size_t room = k_first_read;
    if (S_ISREG(status.st_mode)) {
        const auto size = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
        if (size > limit) too_large(path, limit);
        // One byte more, to meet the end without growing.
        room = size + 1;
    }
    // One byte past the limit is read, if there is one, to tell a file of
    // the limit's size from a larger one.
    const std::size_t most = limit == std::numeric_limits<std::size_t>::max() ? limit : limit + 1;
    std::vector<char> bytes(std::min(room, most));
    std::size_t held = 0;
    for (;;) {
        if (held == bytes.size()) {
            if (held > limit) too_large(path, limit);
            bytes.resize(std::min(std::max(held * 2, k_first_read), most));
        }
        const ssize_t got = ::read(file.descriptor(), bytes.data() + held, bytes.size() - held);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            cannot_read(path);
        }
        held += static_cast<std::size_t>(got);
    }
    if (held > limit) too_large(path, limit);
    bytes.resize(held);
    return bytes;
}

} // namespace platform
