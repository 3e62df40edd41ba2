#include "composer/byte_stream.h"
#include "composer/system_random.h"

namespace composer {

namespace {

// Reads the system's source directly: every byte is fresh from it.
class SystemByteStream final : public ByteStream {
public:
    void restart() override {}
    void read(unsigned char* out, std::size_t size) override { read_system_random(out, size); }
};

} // namespace

std::unique_ptr<ByteStream> make_system_byte_stream()
{
    return std::make_unique<SystemByteStream>();
}

} // namespace composer
