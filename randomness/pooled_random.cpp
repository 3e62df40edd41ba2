#include "randomness/pooled_random.h"

#include "secure/vector_registers.h"
#include "secure/wipe.h"

#include <algorithm>

namespace randomness {

PooledRandom::~PooledRandom()
{
    end_pass();
}

void PooledRandom::end_pass()
{
    secure::wipe(m_pool.data(), m_pool.size());
    secure::wipe(m_coins.words.data(), sizeof m_coins.words);
    secure::wipe(m_digits.values.data(), m_digits.values.size());
    secure::wipe(m_letters.values.data(), m_letters.values.size());
    m_coins = {};
    m_digits = {};
    m_letters = {};
    m_next = m_end = 0;
    m_next_fetch = k_first_fetch;
    m_bytes.end_pass();
    // Last: the wipes above pass through the registers too.
    secure::clear_vector_registers();
}

void PooledRandom::start_pass()
{
    end_pass();
    m_bytes.start_pass();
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

} // namespace randomness
