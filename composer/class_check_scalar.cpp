#include "composer/class_check.h"

namespace composer {

std::size_t first_miss_scalar(const Policy& policy, const char* passwords, std::size_t length, std::size_t lines)
{
    for (std::size_t line = 0; line < lines; ++line) {
        if (!policy.meets(passwords + line * length, length)) return line;
    }
    return lines;
}

} // namespace composer
