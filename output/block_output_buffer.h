#pragma once

#include <cstddef>
#include <streambuf>
#include <utility>

namespace output {

// Where the buffer's blocks go: the platform's standard output, or a test's
// recording.
class Sink {
public:
    virtual ~Sink() = default;

    // Writes [data, data + size) and returns how many bytes at its end were
    // kept back, to go out with what follows. Throws
    // failure::WriteError.
    virtual std::size_t deliver(const char* data, std::size_t size) = 0;
};

// The program's output buffer: large blocks, handed to the sink when full
// or flushed. The composer fills it directly, a run of characters at a
// time, so the password never leaves this storage on its way out. Each
// flush wipes the storage, as it held password characters, and so does
// the destructor. A failed write throws failure::WriteError; nothing stays in the
// buffer to be written again.
class BlockOutputBuffer final : public std::streambuf {
public:
    // Over storage of the caller's (the program's secret memory).
    BlockOutputBuffer(Sink& sink, char* storage, std::size_t capacity);
    ~BlockOutputBuffer() override;
    BlockOutputBuffer(const BlockOutputBuffer&) = delete;
    BlockOutputBuffer& operator=(const BlockOutputBuffer&) = delete;

    // The free part of the storage, never empty: a full buffer is written
    // out first (which may throw).
    std::pair<char*, char*> free_space();

    // Marks the characters up to `end`, inside the free space, as written.
    void commit(char* end);

    // Drops what is still in the buffer, unwritten, and wipes it: after a
    // failure, where it may be part of a password.
    void drop_unwritten();

    // How many runs were committed directly, as opposed to characters put
    // one at a time. Read only by the tests: the output is the same either
    // way, so nothing else can show that the program composes in batches.
    std::size_t runs_committed() const { return m_runs_committed; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    void write_out();

    Sink& m_sink;
    char* m_storage;
    std::size_t m_capacity;
    std::size_t m_runs_committed = 0;
};

// The size of standard output's buffer on every platform.
inline constexpr std::size_t k_standard_capacity = std::size_t{64} * 1024;

} // namespace output
