#include "platform/streams/standard_descriptors.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

void hold_standard_descriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // /dev/null opened for reading: reads give the end of input, writes
        // fail with EBADF. open() takes the lowest free number, this one.
        const int held = open("/dev/null", O_RDONLY);
        if (held != fd && held >= 0) close(held);
    }
}

} // namespace platform
