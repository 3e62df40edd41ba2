#pragma once

#include "composer/direct_output.h"

#include <cstddef>
#include <vector>

namespace menu {

// The buffer of standard output on every platform: large blocks, handed to
// deliver() when full or flushed. A failed write throws WriteError from
// deliver(). Each flush wipes the buffer, as it held password characters,
// and so does the destructor.
class BlockOutputBuffer : public composer::DirectOutput {
public:
    explicit BlockOutputBuffer(std::size_t capacity);
    ~BlockOutputBuffer() override;
    BlockOutputBuffer(const BlockOutputBuffer&) = delete;
    BlockOutputBuffer& operator=(const BlockOutputBuffer&) = delete;

protected:
    int_type overflow(int_type c) override;
    int sync() override;

    // Writes [data, data + size) and returns how many bytes at its end were
    // kept back, to go out with what follows.
    virtual std::size_t deliver(const char* data, std::size_t size) = 0;

private:
    void write_out();

    std::vector<char> m_buffer;
};

} // namespace menu
