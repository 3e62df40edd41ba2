// The composer per mode, from the system's random source into the program's
// output buffer over a sink that keeps nothing: the cost of the password
// itself, without the process or the output device.
#include "composer/batched_composer.h"
#include "output/block_output_buffer.h"
#include "randomness/byte_stream.h"
#include "randomness/pooled_random.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Keeps nothing: the benchmark times the composer, not a copy.
class DiscardingSink final : public output::Sink {
public:
    std::size_t deliver(const char* data, std::size_t) override
    {
        benchmark::DoNotOptimize(data);
        return 0;
    }
};

void compose_mode(benchmark::State& state, composer::Mode mode)
{
    using randomness::PooledRandom;
    constexpr PooledRandom::Capacity capacity = PooledRandom::k_full_capacity;
    secure::SecretMemory secrets(
        4096 + secure::SecretMemory::room_for(PooledRandom::storage_size(capacity), PooledRandom::k_storage_alignment));
    randomness::ByteStream* const bytes = &randomness::make_system_byte_stream(secrets);
    PooledRandom random(*bytes, secrets.take(PooledRandom::storage_size(capacity), PooledRandom::k_storage_alignment),
                        capacity);
    DiscardingSink sink;
    std::vector<char> storage(output::k_standard_capacity);
    output::BlockOutputBuffer buffer(sink, storage.data(), storage.size());
    const int length = static_cast<int>(state.range(0));
    for (auto _ : state) {
        random.start_pass();
        composer::compose_in_batches(mode, length, random, buffer);
        buffer.flush();
    }
    state.SetItemsProcessed(state.iterations() * length);
}

} // namespace

BENCHMARK_CAPTURE(compose_mode, digits, composer::Mode::digits)->Arg(16)->Arg(1 << 20);
BENCHMARK_CAPTURE(compose_mode, letters, composer::Mode::letters)->Arg(16)->Arg(1 << 20);
BENCHMARK_CAPTURE(compose_mode, mixed, composer::Mode::mixed)->Arg(16)->Arg(1 << 20);

BENCHMARK_MAIN();
