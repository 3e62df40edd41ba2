/*
 * Sends each block of standard output to its descriptor, looping over write until no byte is left.
 * Nothing is held back between blocks, so deliver returns 0.
 */
#include "platform/standard_output.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

namespace {

class DescriptorSink final : public output::Sink {
public:
    explicit DescriptorSink(int fd) : m_fd(fd) {}

    std::size_t deliver(const char* data, std::size_t size) override
    {
        while (size > 0) {
            const ssize_t written = ::write(m_fd, data, size);
            if (written < 0) {
                if (errno == EINTR) continue;
                throw output::WriteError(std::error_code(errno, std::system_category()));
            }
            // write may take only part of the block: 100 of 300 bytes leaves 200 for the next
            // pass.
            data += written;
            size -= static_cast<std::size_t>(written);
        }
        return 0;
    }

private:
    int m_fd;
};

} // namespace

std::unique_ptr<output::Sink> make_standard_output_sink()
{
    return std::make_unique<DescriptorSink>(STDOUT_FILENO);
}

} // namespace platform
