// The composer per mode, from the system's random source into a buffer that
// is thrown away when full: the cost of the password itself, without the
// process or the output device.
#include "composer/byte_stream.h"
#include "composer/composer.h"
#include "composer/direct_output.h"
#include "composer/pooled_random.h"

#include <benchmark/benchmark.h>

#include <ostream>
#include <vector>

namespace {

class DiscardingOutput : public composer::DirectOutput {
public:
    DiscardingOutput() : m_buffer(64 * 1024) { reset(); }

protected:
    int_type overflow(int_type c) override
    {
        benchmark::DoNotOptimize(m_buffer.data());
        reset();
        if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    int sync() override
    {
        reset();
        return 0;
    }

private:
    void reset() { setp(m_buffer.data(), m_buffer.data() + m_buffer.size()); }
    std::vector<char> m_buffer;
};

void compose_mode(benchmark::State& state, composer::Mode mode)
{
    const auto bytes = composer::make_system_byte_stream();
    composer::PooledRandom random(*bytes);
    DiscardingOutput discard;
    std::ostream out(&discard);
    const int length = static_cast<int>(state.range(0));
    for (auto _ : state) {
        random.reseed();
        composer::compose(mode, length, random, out);
    }
    state.SetItemsProcessed(state.iterations() * length);
}

} // namespace

BENCHMARK_CAPTURE(compose_mode, digits, composer::Mode::digits)->Arg(16)->Arg(1 << 20);
BENCHMARK_CAPTURE(compose_mode, letters, composer::Mode::letters)->Arg(16)->Arg(1 << 20);
BENCHMARK_CAPTURE(compose_mode, mixed, composer::Mode::mixed)->Arg(16)->Arg(1 << 20);

BENCHMARK_MAIN();
