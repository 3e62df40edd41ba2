#include "composer/class_check.h"

namespace composer {

// Processor families without a vectorised check: the scalar one.
std::uint32_t misses(const Policy& policy, const char* passwords, std::size_t length, std::size_t count)
{
    return misses_scalar(policy, passwords, length, count);
}

std::vector<NamedClassCheck> class_checks()
{
    return {{"scalar", misses_scalar, true}};
}

} // namespace composer
