/*
 * Wraps the process's standard input handle in one buffer, built on the first call.
 */
#include "platform/streams/standard_input.h"

#include "platform/streams/handle_input_buffer_windows.h"

namespace platform {

std::streambuf& standard_input_buffer()
{
    static HandleInputBuffer buffer(GetStdHandle(STD_INPUT_HANDLE), ::ReadFile);
    return buffer;
}

} // namespace platform
