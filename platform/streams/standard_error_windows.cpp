#include "platform/streams/standard_error.h"

#include <iostream>

namespace platform {

// The C++ runtime's own: on Windows it is linked into the program either way.
std::ostream& standard_error()
{
    return std::cerr;
}

} // namespace platform
