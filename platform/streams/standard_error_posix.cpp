#include "platform/streams/standard_error.h"

#include "failure/failure.h"
#include "platform/streams/descriptor_sink_posix.h"

#include <streambuf>
#include <unistd.h>

namespace platform {

namespace {

// Unbuffered: each piece goes straight to descriptor 2, as std::cerr's
// would. A failed write leaves the stream bad, as a message has nowhere
// else to go.
class ErrorBuffer final : public std::streambuf {
protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }

    std::streamsize xsputn(const char* data, std::streamsize size) override
    {
        try {
            standard_error_sink().deliver(data, static_cast<std::size_t>(size));
        } catch (const failure::WriteError&) {
            return 0;
        }
        return size;
    }
};

} // namespace

std::ostream& standard_error()
{
    static ErrorBuffer buffer;
    static std::ostream stream(&buffer);
    return stream;
}

output::Sink& standard_error_sink()
{
    static DescriptorSink sink(STDERR_FILENO, ::write);
    return sink;
}

} // namespace platform
