#pragma once

#include <cstddef>
#include <string_view>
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
// time, so the password never leaves this storage on its way out; texts
// are copied in by write(). Each flush wipes the storage, as it held
// password characters, and so does the destructor. A failed write throws
// failure::WriteError; nothing stays in the buffer to be written again.
// Not a std::streambuf: a stream buffer sets up the C++ locale when it is
// made, which the route for scripts never needs (the menu's stream goes
// through output::BlockOutputStream).
class BlockOutputBuffer final {
public:
    // Over storage of the caller's (the program's secret memory).
    BlockOutputBuffer(Sink& sink, char* storage, std::size_t capacity);
    ~BlockOutputBuffer();
    BlockOutputBuffer(const BlockOutputBuffer&) = delete;
    BlockOutputBuffer& operator=(const BlockOutputBuffer&) = delete;

    // The free part of the storage, never empty: a full buffer is written
    // out first (which may throw).
    std::pair<char*, char*> free_space();

    // Marks the characters up to `end`, inside the free space, as written.
    void commit(char* end);

    // Copies `text` in, writing out each block it fills.
    void write(std::string_view text);

    // Writes out what the buffer holds and wipes the storage.
    void flush();

    // Writes out what the buffer holds before the block is full, without
    // the wipe: the next block is drawn over the same storage, and the
    // pass's last flush wipes it, so a wipe per block would cost a long
    // run its speed and hide nothing more.
    void end_block() { write_out(); }

    // How many bytes the buffer holds, not yet written.
    std::size_t held() const { return static_cast<std::size_t>(m_next - m_storage); }

    // Drops what is still in the buffer, unwritten, and wipes it: after a
    // failure, where it may be part of a password.
    void drop_unwritten();

    // How many runs were committed directly, as opposed to texts copied in.
    // Read only by the tests: the output is the same either way, so
    // nothing else can show that the program composes in batches.
    std::size_t runs_committed() const { return m_runs_committed; }

private:
    void write_out();

    Sink& m_sink;
    char* m_storage;
    std::size_t m_capacity;
    // The end of what is held, and so the start of the free space.
    char* m_next;
    std::size_t m_runs_committed = 0;
};

// The size of standard output's buffer on every platform.
inline constexpr std::size_t k_standard_capacity = std::size_t{64} * 1024;

} // namespace output
