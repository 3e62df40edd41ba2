#pragma once

#include "composer/batched_draw.h"
#include "composer/byte_stream.h"
#include "composer/random_source.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace composer {

// The program's random source: buffers bytes from a ByteStream and turns
// them into unbiased draws, several per 64-bit word (see BatchedDraw).
// Each bound keeps its own lane of values; the values of a lane are
// independent of every other draw, so taking them lane by lane gives the
// same distribution as drawing every value afresh.
//
// Refills grow with demand, from one small block at the start of a pass up
// to the size of the pool, so a short password does not pay for a large one.
class PooledRandom final : public RandomSource {
public:
    static constexpr std::size_t k_first_fetch = 64;
    static constexpr std::size_t k_pool_size = 64 * 1024;

    explicit PooledRandom(ByteStream& bytes) : m_bytes(bytes) {}
    ~PooledRandom() override;
    PooledRandom(const PooledRandom&) = delete;
    PooledRandom& operator=(const PooledRandom&) = delete;

    void reseed() override;
    void discard() override;

    std::uint32_t draw_below(std::uint32_t bound) override
    {
        switch (bound) {
        case 2: return draw<2>();
        case 10: return draw<10>();
        case 53: return draw<53>();
        default: return draw_any(bound);
        }
    }

    template <std::uint32_t Bound>
    std::uint32_t draw()
    {
        using Batch = BatchedDraw<std::uint64_t, Bound>;
        Lane& lane = lane_for<Bound>();
        if (lane.left == 0) {
            std::uint64_t word;
            do {
                word = next_word();
            } while (!Batch::accepts(word));
            lane.state = word;
            lane.left = Batch::per_word;
        }
        --lane.left;
        return Batch::next(lane.state);
    }

private:
    struct Lane {
        std::uint64_t state = 0;
        unsigned left = 0;
    };

    template <std::uint32_t Bound>
    Lane& lane_for()
    {
        if constexpr (Bound == 2) return m_coins;
        else if constexpr (Bound == 10) return m_digits;
        else return m_letters;
    }

    std::uint64_t next_word()
    {
        if (m_next == m_end) refill();
        std::uint64_t word;
        std::memcpy(&word, m_pool.data() + m_next, sizeof word);
        m_next += sizeof word;
        return word;
    }

    std::uint32_t draw_any(std::uint32_t bound);
    void refill();
    void wipe();

    ByteStream& m_bytes;
    std::array<unsigned char, k_pool_size> m_pool{};
    std::size_t m_next = 0;
    std::size_t m_end = 0;
    std::size_t m_next_fetch = k_first_fetch;
    Lane m_coins;
    Lane m_digits;
    Lane m_letters;
};

} // namespace composer
