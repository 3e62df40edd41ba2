#pragma once

#include "composer/composer.h"
#include "failure/failure.h"
#include "menu/console.h"
#include "menu/console_texts.h"
#include "output/block_output_stream.h"
#include "randomness/byte_stream.h"
#include "randomness/pooled_random.h"
#include "secure/secret_memory.h"

#include <istream>
#include <ostream>

namespace app {

// The menu route, the program without arguments: over the process's
// standard streams and console, drawing from the given bytes, its secrets
// in the given memory (menu_budget().memory_size() bytes, or more); returns the
// exit status. The start hands it the system's stream, or a test build's
// that fails on request.
failure::ExitStatus run_menu_route(randomness::ByteStream& random_bytes, secure::SecretMemory& secrets);

// The menu route over the given pieces: the pooled random source composing
// in batches straight into the buffer `out` writes through, `hygiene` at the
// end of each pass; then the pass loop. Returns the exit status; after a failure what is still in the
// buffer is dropped unwritten. It takes nothing of its own: the form above
// passes the process's own pieces, the pool made in the secret memory.
failure::ExitStatus run_menu_route(std::istream& in, output::BlockOutputStream& out, std::ostream& errors,
                                   menu::Console& console, randomness::PooledRandom& random,
                                   const menu::ConsoleTexts& texts, composer::PassHygiene& hygiene);

} // namespace app
