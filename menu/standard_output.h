#pragma once

#include <memory>
#include <stdexcept>
#include <streambuf>

namespace menu {

// Output that could not be written; what() reads "write error: <reason>".
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A stream buffer over the process's standard output, writing large blocks.
// A failed write throws WriteError from the stream buffer; flushing wipes
// the buffer, since it held password characters.
std::unique_ptr<std::streambuf> make_standard_output_buffer();

} // namespace menu
