#include "menu/integer_reader.h"

#include <limits>

namespace menu {

IntegerRead read_integer(std::istream& in)
{
    using Outcome = IntegerRead::Outcome;
    if (in.eof() || in.bad()) return {0, Outcome::end_of_input};

    int value = 0;
    in >> value;
    if (!in.fail()) return {value, Outcome::number};
    if (in.bad()) return {0, Outcome::end_of_input};

    const bool out_of_range = value == std::numeric_limits<int>::max() || value == std::numeric_limits<int>::min();
    if (!out_of_range && in.eof()) return {0, Outcome::end_of_input};

    // Keep the end of input if it was reached: only the failure is cleared.
    in.clear(in.rdstate() & ~std::ios::failbit);
    if (!in.eof()) in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    return {value, out_of_range ? Outcome::out_of_range : Outcome::no_number};
}

} // namespace menu
