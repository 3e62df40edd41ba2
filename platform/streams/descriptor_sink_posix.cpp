#include "platform/streams/descriptor_sink_posix.h"

#include "failure/failure.h"
#include "platform/streams/descriptor_wait_posix.h"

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
            // Left non-blocking by an earlier program (a terminal's
            // descriptors 0 and 1 often share the flag): wait until the
            // output takes more.
            if (errno == EINTR || waited_until_ready(m_fd, POLLOUT)) continue;
            throw failure::WriteError(std::error_code(errno, std::system_category()));
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

} // namespace platform
