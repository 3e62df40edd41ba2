#pragma once

#include "app/passphrase_words.h"
#include "arguments/command_line.h"
#include "composer/composer.h"
#include "failure/failure.h"
#include "output/block_output_buffer.h"
#include "randomness/byte_stream.h"
#include "secure/secret_memory.h"

namespace app {

// The route for scripts: what the command line asked for, over the
// process's standard output, drawing from the given bytes, its secrets in
// the given memory (script_budget(request, words).memory_size() bytes, or
// more). Neither the locale, nor the texts, nor the console: only the
// output buffer, the pooled random source and the composer the menu uses
// too. `words` are a Passphrases request's, read before the memory was
// made, null for any other. Returns the exit status.
failure::ExitStatus run_script_route(const arguments::Request& request, const PassphraseWords* words,
                                     randomness::ByteStream& random_bytes, secure::SecretMemory& secrets);

// The same over the given pieces (the program's BatchedComposer writes
// into `out`); the tests pass recording ones.
//   Passwords: one pass of the composer for all of them, started only if
//     there is a character to draw, each password followed by "\n"; the
//     buffer goes out when full and at the end only, or early when the
//     next line would not fit whole in its free space: a line (LENGTH + 1
//     bytes) that fits in the buffer never straddles two blocks, and one
//     that does not fit starts a block (the rule is kept in script.cpp,
//     write_passwords). With `strength`, the strength in bits and "\n"
//     instead, and no pass.
//   Passphrases: from `words`, one pass for all of them, started only if
//     there is a word to draw, each line whole as a password's is
//     (Composer::write_passphrases keeps the rule); with `strength`, the
//     strength in bits and "\n", and no pass. With LENGTH 0, COUNT empty
//     lines.
//   Help, Version: their text.
//   UsageError: "quorvane: <problem>" and the line that points to --help on
//     `errors`, nothing on `out`; status 64.
// A failure ends it with its message on `errors` and its status: what is
// still in the buffer is dropped, unwritten, and the blocks written before
// it end where a line ends, but within a password whose line does not fit
// in the buffer. What that leaves a user is stated in the manual
// (doc/quorvane.1, EXIT STATUS).
failure::ExitStatus run_script_route(const arguments::Request& request, output::BlockOutputBuffer& out,
                                     output::Sink& errors, composer::Composer& composer,
                                     const PassphraseWords* words = nullptr);

} // namespace app
