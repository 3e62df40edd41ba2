#include "platform/streams/descriptor_wait_posix.h"

#include <cerrno>
#include <poll.h>

namespace platform {

bool waited_until_ready(int fd, short events)
{
    // POSIX lets EWOULDBLOCK differ from EAGAIN; on Linux it does not.
    if (errno != EAGAIN && (EWOULDBLOCK == EAGAIN || errno != EWOULDBLOCK)) return false;
    pollfd descriptor{fd, events, 0};
    return poll(&descriptor, 1, -1) >= 0 || errno == EINTR;
}

} // namespace platform
