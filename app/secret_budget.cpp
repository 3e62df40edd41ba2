#include "app/secret_budget.h"

#include "output/block_output_buffer.h"
#include "platform/console/console.h"
#include "platform/streams/standard_output.h"
#include "randomness/byte_stream.h"
#include "randomness/pooled_random.h"

namespace app {

namespace {

constexpr std::size_t k_output_alignment = 64;

} // namespace

std::size_t secret_memory_size()
{
    return randomness::system_byte_stream_room() +
           secure::SecretMemory::room_for(output::k_standard_capacity, k_output_alignment) +
           platform::standard_output_sink_room() +
           secure::SecretMemory::room_for(sizeof(randomness::PooledRandom), alignof(randomness::PooledRandom));
}

std::size_t menu_route_room()
{
    return platform::signal_stack_room();
}

char* take_output_storage(secure::SecretMemory& secrets)
{
    return reinterpret_cast<char*>(secrets.take(output::k_standard_capacity, k_output_alignment));
}

} // namespace app
