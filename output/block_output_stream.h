#pragma once

#include "output/block_output_buffer.h"

#include <cstddef>
#include <ostream>

namespace output {

// A stream that writes through its own BlockOutputBuffer: the texts go in
// by the stream, the password's runs straight into buffer(), and both
// share one storage, so they reach the output in the order written.
class BlockOutputStream final : public std::ostream {
public:
    // Over storage of the caller's (the program's secret memory).
    BlockOutputStream(Sink& sink, char* storage, std::size_t capacity)
        : std::ostream(nullptr), m_buffer(sink, storage, capacity)
    {
        rdbuf(&m_buffer);
    }
    ~BlockOutputStream() override = default;
    BlockOutputStream(const BlockOutputStream&) = delete;
    BlockOutputStream& operator=(const BlockOutputStream&) = delete;

    BlockOutputBuffer& buffer() { return m_buffer; }

private:
    BlockOutputBuffer m_buffer;
};

} // namespace output
