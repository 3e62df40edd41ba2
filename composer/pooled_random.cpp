/*
 * Fills a byte pool in growing reads and wipes it together with the queues of values drawn from
 * it. Wiping also returns the read size to its first value, so reseed starts small again. A refill
 * overwrites the pool from its start, dropping any bytes not yet used.
 */
#include "composer/pooled_random.h"

#include "composer/secure_wipe.h"

#include <algorithm>

namespace composer {

PooledRandom::~PooledRandom()
{
    wipe();
}

void PooledRandom::wipe()
{
    secure_wipe(m_pool.data(), m_pool.size());
    secure_wipe(m_coins.words.data(), sizeof m_coins.words);
    secure_wipe(m_digits.values.data(), m_digits.values.size());
    secure_wipe(m_letters.values.data(), m_letters.values.size());
    m_coins = {};
    m_digits = {};
    m_letters = {};
    m_next = m_end = 0;
    m_next_fetch = k_first_fetch;
}

void PooledRandom::discard()
{
    wipe();
    m_bytes.forget();
}

void PooledRandom::reseed()
{
    wipe();
    m_bytes.restart();
    refill();
}

void PooledRandom::refill()
{
    const std::size_t size = m_next_fetch;
    m_bytes.read(m_pool.data(), size);
    m_next = 0;
    m_end = size;
    m_next_fetch = std::min(size * 2, k_pool_size);
}

// Lemire's multiply-and-reject for a bound the composer does not use.
std::uint32_t PooledRandom::draw_any(std::uint32_t bound)
{
    // This is 2^32 mod bound, so bound must not be 0. For 10 it is 6: low halves 0 to 5 are
    // redrawn, leaving each result equally many words.
    const std::uint32_t threshold = static_cast<std::uint32_t>(-bound) % bound;
    for (;;) {
        const std::uint64_t m = static_cast<std::uint64_t>(next_word<std::uint32_t>()) * bound;
        if (static_cast<std::uint32_t>(m) >= threshold) return static_cast<std::uint32_t>(m >> 32);
    }
}

} // namespace composer
