#pragma once

#include "menu/console.h"
#include "menu/console_texts.h"
#include "output/block_output_buffer.h"
#include "randomness/byte_stream.h"

#include <istream>
#include <ostream>

namespace app {

// The program's own route over the given pieces: the pooled random source
// over `bytes`, composing in batches straight into `buffer`, which `out`
// must write through; then the menu loop. Returns the exit status.
// run_program() passes the process's own pieces; the tests pass recording
// ones.
int run_session(std::istream& in, std::ostream& out, output::BlockOutputBuffer& buffer, std::ostream& errors,
                menu::Console& console, randomness::ByteStream& bytes, const menu::ConsoleTexts& texts);

} // namespace app
