#pragma once

#include "failure/failure.h"
#include "menu/console.h"
#include "menu/console_texts.h"
#include "output/block_output_buffer.h"
#include "output/block_output_stream.h"
#include "platform/streams/standard_output.h"
#include "randomness/byte_stream.h"
#include "randomness/pooled_random.h"
#include "secure/secret_memory.h"

#include <istream>
#include <ostream>

namespace app {

// The program's secret memory: the system's byte stream (and its key), the
// output buffer's storage, what the standard output's sink holds of it, and
// the pooled random source.
inline constexpr std::size_t k_output_alignment = 64;
inline constexpr std::size_t k_output_room =
    secure::SecretMemory::room_for(output::k_standard_capacity, k_output_alignment);
// The output buffer's storage, the same for both routes.
inline char* take_output_storage(secure::SecretMemory& secrets)
{
    return reinterpret_cast<char*>(secrets.take(output::k_standard_capacity, k_output_alignment));
}
inline std::size_t secret_memory_size()
{
    return randomness::system_byte_stream_room() + k_output_room + platform::standard_output_sink_room() +
           secure::SecretMemory::room_for(sizeof(randomness::PooledRandom), alignof(randomness::PooledRandom));
}

// The program's own route over the given pieces: the pooled random source
// composing in batches straight into the buffer `out` writes through; then
// the menu loop. Returns the exit status. It takes nothing of
// its own: run_program() passes the process's own pieces, the pool made in
// the secret memory; the tests and the fuzzer pass recording ones, and the
// fuzzer one pool made afresh in the same place for each of its sessions.
failure::ExitStatus run_session(std::istream& in, output::BlockOutputStream& out, std::ostream& errors,
                                menu::Console& console, randomness::PooledRandom& random,
                                const menu::ConsoleTexts& texts);

} // namespace app
