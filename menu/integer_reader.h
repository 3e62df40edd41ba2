#pragma once

#include <istream>
#include <system_error>

namespace menu {

// Input that could not be read, for a reason other than its end; what()
// reads "read error: <reason>". The input's stream buffer throws it, and
// the stream passes it on.
class ReadError : public std::system_error {
public:
    explicit ReadError(std::error_code reason) : std::system_error(reason, "read error") {}
};

struct IntegerRead {
    enum class Outcome {
        number,       // a number in the int range
        no_number,    // nothing that starts a number: value 0
        out_of_range, // value is INT_MAX or INT_MIN
        end_of_input, // the input ended (or broke) before any number: value 0
    };
    int value;
    Outcome outcome;
};

// Formatted decimal extraction in the classic locale: leading white space
// (ends of line included) is skipped, then an optional sign and digits are
// taken, stopping before the first character that cannot continue the
// number. After a failed read that is not the end of input the failure is
// cleared and the rest of that line dropped, so the next read starts on a
// fresh line rather than failing forever.
IntegerRead read_integer(std::istream& in);

} // namespace menu
