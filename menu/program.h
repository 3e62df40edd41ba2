#pragma once

#include "composer/byte_stream.h"

namespace menu {

// The program over the process's standard streams and console, drawing from
// the given bytes; returns the exit status. main() hands it the system's
// stream, a test build one that fails on request.
int run_program(composer::ByteStream& random_bytes);

} // namespace menu
