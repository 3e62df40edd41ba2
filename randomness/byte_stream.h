#pragma once

#include "secure/secret_memory.h"

#include <cstddef>

namespace randomness {

// A stream of secure random bytes, read in passes (see PooledRandom).
// Abstract so that tests can count, script or fail the bytes under the
// draws.
class ByteStream {
public:
    virtual ~ByteStream() = default;

    // Begins a new stream, independent of everything read before.
    virtual void start_pass() = 0;

    // Forgets whatever would let the bytes read so far be recomputed (a
    // cipher key); a read after it begins a new stream.
    virtual void end_pass() = 0;

    // Fills out with the next size bytes. Throws failure::RandomSourceError,
    // and failure::ProgramMistake outside a pass.
    virtual void read(unsigned char* out, std::size_t size) = 0;
};

// The operating system's secure source, as this platform reads it best,
// made in the program's secret memory (it may hold a key); it lives as long
// as that memory does.
ByteStream& make_system_byte_stream(secure::SecretMemory& secrets);

// The room make_system_byte_stream() takes in the secret memory.
std::size_t system_byte_stream_room();

} // namespace randomness
