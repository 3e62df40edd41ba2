#pragma once

#include <cstddef>
#include <memory>

namespace composer {

// A stream of secure random bytes. Abstract so that tests can count, script
// or fail the bytes under the draws.
class ByteStream {
public:
    virtual ~ByteStream() = default;

    // Begins a new stream, independent of everything read before.
    virtual void restart() = 0;

    // Fills out with the next size bytes. Throws RandomSourceError.
    virtual void read(unsigned char* out, std::size_t size) = 0;

    // Wipes whatever state would let the bytes read so far be recomputed
    // (a cipher key); the next read starts a new stream.
    virtual void forget() {}
};

// The system's stream: see system_random.h.
std::unique_ptr<ByteStream> make_system_byte_stream();

} // namespace composer
