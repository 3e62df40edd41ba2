#pragma once

#include <istream>

namespace menu {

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
