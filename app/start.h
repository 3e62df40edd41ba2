#pragma once

#include "randomness/byte_stream.h"
#include "secure/secret_memory.h"

#include <cstddef>

namespace app {

// What a build may put between the system's random bytes and the program:
// the test build's stream that fails on request. It is made in the secret
// memory, in `room` bytes of its own, so that it outlives what is made
// there after it. Kept for that build alone because nothing outside the
// process can fail a refill, which never reaches the kernel, or make a
// mistake of the program's own, which has no system call to fail.
struct ByteStreamLayer {
    std::size_t room;
    randomness::ByteStream& (*make)(randomness::ByteStream& system, secure::SecretMemory& secrets);
};

// The program's start, the same for every build and both routes: the
// process closed to dumps and to other processes, lack of memory made an
// end of its own, the standard descriptors held, the route chosen (the
// menu route without arguments, the route for scripts with any, its
// command line read, and for passphrases their word list), the secret
// memory made at the size that route's budget gives and the system's byte
// stream made in it (with `layer` over the stream, if given); then the
// route. Returns the exit status.
int start_program(int argc, char** argv, const ByteStreamLayer* layer = nullptr);

} // namespace app
