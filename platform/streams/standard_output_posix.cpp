#include "platform/streams/standard_output.h"

#include "platform/streams/descriptor_sink_posix.h"

#include <unistd.h>

namespace platform {

// Each block goes out as it is, whatever its text: nothing of it is held.
std::size_t standard_output_sink_room(std::size_t, OutputText)
{
    return 0;
}

std::unique_ptr<output::Sink> make_standard_output_sink(secure::SecretMemory&, std::size_t, OutputText)
{
    return std::make_unique<DescriptorSink>(STDOUT_FILENO, ::write);
}

} // namespace platform
