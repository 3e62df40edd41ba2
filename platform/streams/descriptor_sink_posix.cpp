#include "platform/streams/descriptor_sink_posix.h"

#include "failure/failure.h"

#include <cerrno>
#include <poll.h>
#include <system_error>

namespace platform {

DescriptorSink::DescriptorSink(int fd, WriteCall write_call) : m_fd(fd), m_write(write_call) {}

std::size_t DescriptorSink::deliver(const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = m_write(m_fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            // POSIX lets EWOULDBLOCK differ from EAGAIN; on Linux it does not.
            if (errno == EAGAIN || (EWOULDBLOCK != EAGAIN && errno == EWOULDBLOCK)) {
                // Left non-blocking by an earlier program (a terminal's
                // descriptors 0 and 1 often share the flag): wait until the
                // output takes more. The flag stays the caller's. A wait
                // that fails is a failed write, never a loop that spins.
                pollfd output{m_fd, POLLOUT, 0};
                if (poll(&output, 1, -1) >= 0 || errno == EINTR) continue;
            }
            throw failure::WriteError(std::error_code(errno, std::system_category()));
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

} // namespace platform
