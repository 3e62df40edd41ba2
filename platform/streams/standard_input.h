#pragma once

#include <streambuf>

namespace platform {

// The stream buffer standard input is read through, made once. A read
// that fails for a reason other than the end of input throws
// failure::ReadError with the system's reason.
std::streambuf& standard_input_buffer();

} // namespace platform
