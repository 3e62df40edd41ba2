#include "app/secret_budget.h"

#include "arguments/usage_texts.h"
#include "failure/failure.h"
#include "output/block_output_buffer.h"
#include "platform/console/console.h"
#include "platform/streams/standard_output.h"
#include "randomness/byte_stream.h"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <variant>

namespace app {

namespace {

constexpr std::size_t k_output_alignment = 64;
// A strength's line, or any text, however short: never an empty buffer.
constexpr std::size_t k_smallest_output = 64;

// a * b, or the largest size_t where that overflows.
std::size_t saturated_product(std::size_t a, std::size_t b)
{
    if (a != 0 && b > std::numeric_limits<std::size_t>::max() / a) return std::numeric_limits<std::size_t>::max();
    return a * b;
}

// a + b, or the largest size_t where that overflows.
std::size_t saturated_sum(std::size_t a, std::size_t b)
{
    return b > std::numeric_limits<std::size_t>::max() - a ? std::numeric_limits<std::size_t>::max() : a + b;
}

// What a request asks of the secret memory: the bytes it writes, the
// characters and the words' indices it draws.
struct Demand {
    std::size_t bytes = 0;
    std::size_t characters = 0;
    std::size_t indices = 0;
};

// A passphrase's line is at most LENGTH of the longest word, the delimiter
// between them and its end of line.
Demand passphrase_demand(const arguments::Passphrases& asked, const PassphraseWords& words)
{
    if (asked.strength) return {k_smallest_output, 0, 0};
    const auto count = static_cast<std::size_t>(asked.count);
    const std::size_t between = words.words > 0 ? words.words - 1 : 0;
    const std::size_t line = saturated_sum(saturated_sum(saturated_product(words.words, words.list.longest()),
                                                         saturated_product(between, asked.delimiter.size())),
                                           1);
    return {saturated_product(count, line), 0, saturated_product(count, words.words)};
}

Demand demand(const arguments::Request& request, const PassphraseWords* words)
{
    return std::visit(
        [words](const auto& asked) -> Demand {
            using Asked = std::decay_t<decltype(asked)>;
            if constexpr (std::is_same_v<Asked, arguments::Passwords>) {
                const auto length = static_cast<std::size_t>(asked.length);
                const auto count = static_cast<std::size_t>(asked.count);
                if (asked.strength) return {k_smallest_output, 0, 0};
                return {saturated_product(count, length + 1), saturated_product(count, length), 0};
            } else if constexpr (std::is_same_v<Asked, arguments::Passphrases>) {
                if (words == nullptr) throw failure::ProgramMistake("a passphrase's budget without its words");
                return passphrase_demand(asked, *words);
            } else if constexpr (std::is_same_v<Asked, arguments::Help>) {
                return {arguments::help_text().size(), 0, 0};
            } else if constexpr (std::is_same_v<Asked, arguments::Version>) {
                return {arguments::version_text().size(), 0, 0};
            } else {
                return {};
            }
        },
        request);
}

} // namespace

std::size_t SecretBudget::memory_size() const
{
    return randomness::system_byte_stream_room() + secure::SecretMemory::room_for(output_capacity, k_output_alignment) +
           platform::standard_output_sink_room(output_capacity) +
           secure::SecretMemory::room_for(sizeof(randomness::PooledRandom), alignof(randomness::PooledRandom)) +
           secure::SecretMemory::room_for(randomness::PooledRandom::storage_size(random_capacity),
                                          randomness::PooledRandom::k_storage_alignment) +
           signal_stack_room;
}

SecretBudget menu_budget()
{
    return {output::k_standard_capacity, randomness::PooledRandom::capacity_for(0, false),
            platform::signal_stack_room()};
}

SecretBudget script_budget(const arguments::Request& request, const PassphraseWords* words)
{
    const Demand asked = demand(request, words);
    const auto* passwords = std::get_if<arguments::Passwords>(&request);
    const bool policy = passwords != nullptr && passwords->policy.has_value();
    const std::size_t capacity = std::clamp(asked.bytes, k_smallest_output, output::k_standard_capacity);
    // Rounded up to whole cache lines, as the storage is aligned to them.
    return {(capacity + k_output_alignment - 1) / k_output_alignment * k_output_alignment,
            // Passphrases draw word indices and no character. A request that
            // draws nothing gets the smallest pool, not the unbounded one
            // capacity_for gives for 0.
            asked.indices > 0
                ? randomness::PooledRandom::capacity_for(0, false, asked.indices)
                : randomness::PooledRandom::capacity_for(std::max<std::size_t>(asked.characters, 1), policy)};
}

char* take_output_storage(secure::SecretMemory& secrets, const SecretBudget& budget)
{
    return reinterpret_cast<char*>(secrets.take(budget.output_capacity, k_output_alignment));
}

randomness::PooledRandom& make_pooled_random(secure::SecretMemory& secrets, randomness::ByteStream& bytes,
                                             const SecretBudget& budget)
{
    using randomness::PooledRandom;
    unsigned char* const storage =
        secrets.take(PooledRandom::storage_size(budget.random_capacity), PooledRandom::k_storage_alignment);
    return secrets.make<PooledRandom>(bytes, storage, budget.random_capacity);
}

} // namespace app
