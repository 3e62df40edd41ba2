// The composer per mode, from the system's random source into the program's
// output buffer over a sink that keeps nothing: the cost of the password
// itself, without the process or the output device.
#include "composer/batched_composer.h"
#include "composer/passphrase_composer.h"
#include "output/block_output_buffer.h"
#include "randomness/byte_stream.h"
#include "randomness/pooled_random.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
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

// 7776 distinct words of 3 to 9 letters, as many of each length as the
// built-in list holds about: the cost of the words' copies without the
// list's file.
words::WordList list_like_the_built_in_one()
{
    std::vector<char> bytes;
    std::vector<std::uint32_t> offsets{0};
    for (std::uint32_t i = 0; i < 7776; ++i) {
        const std::uint32_t length = 3 + (i * 2654435761u >> 16) % 7;
        for (std::uint32_t at = 0, n = i; at < length; ++at, n /= 26) bytes.push_back(static_cast<char>('a' + n % 26));
        bytes.back() = static_cast<char>('a' + length);
        offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
    }
    return words::WordList(std::move(bytes), std::move(offsets));
}

// Lines of six words with a space between them, as -W 6 writes them.
void compose_passphrases(benchmark::State& state)
{
    using randomness::PooledRandom;
    const auto lines = static_cast<std::size_t>(state.range(0));
    const PooledRandom::Capacity capacity = PooledRandom::capacity_for(0, false, lines * 6);
    secure::SecretMemory secrets(
        4096 + secure::SecretMemory::room_for(PooledRandom::storage_size(capacity), PooledRandom::k_storage_alignment));
    randomness::ByteStream* const bytes = &randomness::make_system_byte_stream(secrets);
    PooledRandom random(*bytes, secrets.take(PooledRandom::storage_size(capacity), PooledRandom::k_storage_alignment),
                        capacity);
    DiscardingSink sink;
    std::vector<char> storage(output::k_standard_capacity);
    output::BlockOutputBuffer buffer(sink, storage.data(), storage.size());
    const words::WordList list = list_like_the_built_in_one();
    const composer::Passphrase passphrase{list, " ", 6};
    for (auto _ : state) {
        random.start_pass();
        composer::compose_passphrases(passphrase, lines, random, buffer);
        buffer.flush();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines));
}

} // namespace

BENCHMARK(compose_passphrases)->Arg(1)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compose_mode, digits, composer::Mode::digits)->Arg(16)->Arg(1 << 20);
BENCHMARK_CAPTURE(compose_mode, letters, composer::Mode::letters)->Arg(16)->Arg(1 << 20);
BENCHMARK_CAPTURE(compose_mode, mixed, composer::Mode::mixed)->Arg(16)->Arg(1 << 20);

BENCHMARK_MAIN();
