#pragma once

#include "randomness/pooled_random.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// Where a pooled random source keeps what it draws from, read through its
// storage: the pool's bytes (the first of the storage), then each queue,
// named. Read once a pass has ended, when every queue starts at its
// storage; the chosen bound's table of symbol pairs holds nothing drawn and
// is left out.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>>
held_memory(randomness::PooledRandom& random, const unsigned char* storage, randomness::PooledRandom::Capacity capacity)
{
    const auto bytes = [](const void* at, std::size_t size) {
        const auto* first = static_cast<const std::uint8_t*>(at);
        return std::vector<std::uint8_t>(first, first + size);
    };
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> held = {
        {"the pool", bytes(storage, capacity.pool_bytes)},
        {"the coins", bytes(random.coin_words(), random.queue_capacity<2>() / 8)},
        {"the digits", bytes(random.queued<10>(), random.queue_capacity<10>())},
        {"the letters", bytes(random.queued<53>(), random.queue_capacity<53>())},
    };
    if (capacity.chosen_bounds) {
        held.emplace_back("the chosen bound's draws", bytes(random.queued_chosen(), random.chosen_capacity()));
    }
    if (capacity.word_indices != 0) {
        // The last of the storage, read from there: its size is whole
        // cache lines, and the queue may have been taken from partway.
        const std::size_t size = random.index_capacity() * sizeof(std::uint32_t);
        held.emplace_back("the word indices",
                          bytes(storage + randomness::PooledRandom::storage_size(capacity) - size, size));
    }
    return held;
}

// The names of the places that hold anything but zeros.
inline std::vector<std::string> unwiped(randomness::PooledRandom& random, const unsigned char* storage,
                                        randomness::PooledRandom::Capacity capacity)
{
    std::vector<std::string> found;
    for (const auto& [name, bytes] : held_memory(random, storage, capacity)) {
        if (std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != 0; })) found.push_back(name);
    }
    return found;
}

} // namespace testing_support
