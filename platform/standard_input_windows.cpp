#include "platform/standard_input.h"

#include <iostream>

namespace platform {

// The runtime's own standard input, with its text mode (CR LF, Ctrl-Z).
std::streambuf& standard_input_buffer()
{
    return *std::cin.rdbuf();
}

} // namespace platform
