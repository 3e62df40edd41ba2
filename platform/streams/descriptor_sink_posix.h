#pragma once

#include "output/block_output_buffer.h"

#include <sys/types.h>

namespace platform {

// Standard output's sink on POSIX: each block written whole to a
// descriptor. A write interrupted by a signal is tried again, one refused
// because the descriptor was left non-blocking waits with poll until the
// output takes more, and any other failure throws failure::WriteError.
class DescriptorSink final : public output::Sink {
public:
    // The call that writes; the tests pass one that fails on request.
    using WriteCall = ssize_t (*)(int fd, const void* data, std::size_t size);

    explicit DescriptorSink(int fd, WriteCall write_call);
    std::size_t deliver(const char* data, std::size_t size) override;

private:
    int m_fd;
    WriteCall m_write;
};

} // namespace platform
