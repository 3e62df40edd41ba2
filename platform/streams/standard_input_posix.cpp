/*
 * Serves characters out of a 4096-byte block; underflow() runs once that block is used up and
 * replaces it whole with one read.
 */
#include "platform/streams/standard_input.h"

#include "failure/failure.h"
#include "platform/streams/descriptor_wait_posix.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace platform {

namespace {

class DescriptorInputBuffer final : public std::streambuf {
public:
    explicit DescriptorInputBuffer(int fd) : m_fd(fd) {}

protected:
    int_type underflow() override
    {
        for (;;) {
            const ssize_t got = ::read(m_fd, m_buffer, sizeof m_buffer);
            // A short read is enough: after 6 bytes the get area ends at the sixth, without
            // waiting for 4096.
            if (got > 0) {
                setg(m_buffer, m_buffer, m_buffer + got);
                // Through to_int_type a 0xFF byte stays distinct from eof(), which a signed char
                // of -1 could equal.
                return traits_type::to_int_type(m_buffer[0]);
            }
            if (got == 0) return traits_type::eof();
            // Left non-blocking by an earlier program: wait for input
            // rather than take its absence for the end.
            if (errno == EINTR || waited_until_ready(m_fd, POLLIN)) continue;
            throw failure::ReadError(std::error_code(errno, std::system_category()));
        }
    }

private:
    int m_fd;
    char m_buffer[4096];
};

} // namespace

std::streambuf& standard_input_buffer()
{
    static DescriptorInputBuffer buffer(STDIN_FILENO);
    return buffer;
}

} // namespace platform
