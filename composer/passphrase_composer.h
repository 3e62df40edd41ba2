#pragma once

#include "composer/passphrase.h"
#include "output/block_output_buffer.h"
#include "randomness/pooled_random.h"

#include <cstddef>

namespace composer {

// The program's route for passphrases: `lines` lines, each `words` word
// indices taken from the pool's index queue in order (the draws of drawing
// each index in turn) and their words, the delimiters and "\n" written
// straight into the output buffer's storage. A line that fits in the
// buffer never straddles two blocks: when it outgrows the free space, the
// whole lines before it go out first and what it has written moves to the
// block's start; a line longer than the buffer starts a block and goes out
// in whole blocks. The indices are only ever in the pool's queue and the
// text only in the buffer, both in the secret memory. With no words, lines
// of "\n" and no draw.
void compose_passphrases(const Passphrase& passphrase, std::size_t lines, randomness::PooledRandom& random,
                         output::BlockOutputBuffer& out);

} // namespace composer
