#include "composer/class_check.h"

namespace composer {

// Processor families without a vectorised check: the scalar one.
std::size_t first_miss(const Policy& policy, const char* passwords, std::size_t length, std::size_t lines)
{
    return first_miss_scalar(policy, passwords, length, lines);
}

std::vector<NamedClassCheck> class_checks()
{
    return {{"scalar", first_miss_scalar, true}};
}

} // namespace composer
