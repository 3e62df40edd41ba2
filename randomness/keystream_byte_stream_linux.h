#pragma once

#include "randomness/byte_stream.h"

#include <cstddef>
#include <cstdint>

namespace randomness {

// Fills out with size bytes from the kernel's secure source, or throws
// failure::RandomSourceError.
using KernelRead = void (*)(unsigned char* out, std::size_t size);

// A ChaCha20 keystream (libsodium's) under a 256-bit key fresh from the
// kernel at the start of every pass: the construction of the kernel's own
// generator, run in this process: one call to the kernel a pass, not one
// for every refill of the pool. A pass is one password in the menu, and the
// whole run on the route for scripts.
//
// The key lives in this object from start_pass to end_pass (or the
// destructor), which wipe it; libsodium keeps no state between calls. A
// read outside a pass has no key to read with: a failure::ProgramMistake.
class KeystreamByteStream final : public ByteStream {
public:
    explicit KeystreamByteStream(KernelRead read_kernel) : m_read_kernel(read_kernel) {}
    ~KeystreamByteStream() override;
    KeystreamByteStream(const KeystreamByteStream&) = delete;
    KeystreamByteStream& operator=(const KeystreamByteStream&) = delete;

    void start_pass() override;
    void end_pass() override;
    void read(unsigned char* out, std::size_t size) override;

private:
    KernelRead m_read_kernel;
    unsigned char m_key[32] = {};
    // The next 64-byte block of the stream; a read that ends inside a block
    // leaves the rest of it unused, so no byte is ever handed out twice.
    std::uint64_t m_block = 0;
    bool m_keyed = false;
};

} // namespace randomness
