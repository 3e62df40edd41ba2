/*
 * Runs Policy::meets on each password and gathers the failures in a mask.
 */
#include "composer/class_check.h"

namespace composer {

std::uint32_t misses_scalar(const Policy& policy, const char* passwords, std::size_t length, std::size_t count)
{
    std::uint32_t missed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Misses at 0 and 2 give 0b101.
        if (!policy.meets(passwords + i * length, length)) missed |= std::uint32_t{1} << i;
    }
    return missed;
}

} // namespace composer
