#include "composer/system_random.h"

#include "composer/random_source.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/random.h>

namespace composer {

void read_system_random(unsigned char* out, std::size_t size)
{
    while (size > 0) {
        // getrandom never blocks once the kernel's pool is initialised and
        // may return fewer bytes than asked for large requests.
        const ssize_t got = getrandom(out, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw RandomSourceError(std::string("cannot read the system's random source: ") + std::strerror(errno));
        }
        out += got;
        size -= static_cast<std::size_t>(got);
    }
}

} // namespace composer
