#pragma once

#include <cstdint>

namespace testing_support {

// The tests' one source of many varied values: xorshift64*, the same words
// from the same seed on every build, so that a failure repeats. Not for
// anything secret.
class DeterministicWords {
public:
    static constexpr std::uint64_t k_default_seed = 0x9e3779b97f4a7c15ULL;

    // Any seed but 0, which xorshift never leaves.
    explicit DeterministicWords(std::uint64_t seed = k_default_seed) : m_state(seed) {}

    std::uint64_t next()
    {
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return m_state * 0x2545f4914f6cdd1dULL;
    }

    // A value below `bound`; the slight bias of the remainder does not
    // matter to a test.
    std::uint32_t below(std::uint32_t bound) { return static_cast<std::uint32_t>(next() % bound); }

private:
    std::uint64_t m_state;
};

} // namespace testing_support
