#include "failure/failure.h"
#include "randomness/byte_stream.h"
#include "randomness/keystream_byte_stream_linux.h"

#include <cerrno>
#include <string>
#include <sys/random.h>
#include <system_error>

namespace randomness {

namespace {

// The kernel's secure source. getrandom never blocks once the kernel's pool
// is initialised, and may return fewer bytes than asked for large requests.
void read_kernel_random(unsigned char* out, std::size_t size)
{
    while (size > 0) {
        const ssize_t got = getrandom(out, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw failure::RandomSourceError("cannot read the system's random source: " +
                                             std::system_category().message(errno));
        }
        out += got;
        size -= static_cast<std::size_t>(got);
    }
}

} // namespace

ByteStream& make_system_byte_stream(secure::SecretMemory& secrets)
{
    return secrets.make<KeystreamByteStream>(read_kernel_random);
}

std::size_t system_byte_stream_room()
{
    return secure::SecretMemory::room_for(sizeof(KeystreamByteStream), alignof(KeystreamByteStream));
}

} // namespace randomness
