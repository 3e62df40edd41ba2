#pragma once

#include "randomness/pooled_random.h"

#include <cstdint>

namespace testing_support {

// The three bounds the modes draw below: a coin, a digit, a letter (with
// its draw of 0 that stands for no letter).
enum class Bound : std::uint32_t { coin = 2, digit = 10, letter = 53 };

// Draws one value at a time, with the pass lifecycle of the program's
// PooledRandom. The reference composer draws from it, so a test can script
// every draw and see the exact bounds asked for, or hold the reference to
// the program's own pool.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    virtual void start_pass() = 0;
    virtual void end_pass() = 0;

    // A uniformly distributed value in [0, bound).
    virtual std::uint32_t draw_below(Bound bound) = 0;
    // The same below a policy's alphabet's size (2 to 94), from a source of
    // its own: the program keeps these draws apart from the modes', even
    // at the same bound.
    virtual std::uint32_t draw_below_size(std::uint32_t size) = 0;
    // The same below a word list's size (2 to 2^32 - 1), from a source of
    // its own again: a word index.
    virtual std::uint32_t draw_index_below(std::uint32_t size) = 0;
};

// The program's pool, one draw at a time.
class PooledDraws final : public RandomSource {
public:
    explicit PooledDraws(randomness::PooledRandom& random) : m_random(random) {}

    void start_pass() override { m_random.start_pass(); }
    void end_pass() override { m_random.end_pass(); }
    std::uint32_t draw_below(Bound bound) override
    {
        switch (bound) {
        case Bound::coin: return m_random.draw<2>();
        case Bound::digit: return m_random.draw<10>();
        case Bound::letter: break;
        }
        return m_random.draw<53>();
    }
    std::uint32_t draw_below_size(std::uint32_t size) override
    {
        m_random.choose_bound(size);
        if (m_random.available_chosen() == 0) m_random.fill_chosen();
        const std::uint32_t value = *m_random.queued_chosen();
        m_random.consume_chosen(1);
        return value;
    }
    std::uint32_t draw_index_below(std::uint32_t size) override
    {
        m_random.choose_index_bound(size);
        if (m_random.available_indices() == 0) m_random.fill_indices();
        const std::uint32_t value = *m_random.queued_indices();
        m_random.consume_indices(1);
        return value;
    }

private:
    randomness::PooledRandom& m_random;
};

} // namespace testing_support
