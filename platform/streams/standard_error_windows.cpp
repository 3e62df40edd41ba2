#include "platform/streams/standard_error.h"

#include "failure/failure.h"

#include <iostream>
#include <system_error>

namespace platform {

namespace {

class ErrorSink final : public output::Sink {
public:
    std::size_t deliver(const char* data, std::size_t size) override
    {
        if (!standard_error().write(data, static_cast<std::streamsize>(size)).flush()) {
            throw failure::WriteError(std::make_error_code(std::errc::io_error));
        }
        return 0;
    }
};

} // namespace

// The C++ runtime's own: on Windows it is linked into the program either way.
std::ostream& standard_error()
{
    return std::cerr;
}

output::Sink& standard_error_sink()
{
    static ErrorSink sink;
    return sink;
}

} // namespace platform
