#pragma once

#include "failure/failure.h"
#include "randomness/byte_stream.h"
#include "secure/secret_memory.h"

namespace app {

// The program over the process's standard streams and console, drawing from
// the given bytes, its secrets in the given memory (secret_memory_size()
// bytes, or more); returns the exit status. The start hands it the system's
// stream, or a test build's that fails on request.
failure::ExitStatus run_program(randomness::ByteStream& random_bytes, secure::SecretMemory& secrets);

} // namespace app
