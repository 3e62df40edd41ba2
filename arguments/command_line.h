#pragma once

#include "composer/composer.h"

#include <string>
#include <variant>

// What the command line asks for. The program's own start hands it every
// argument after the program's name; nothing below the start sees them.
namespace arguments {

// COUNT lines, each a password of LENGTH characters in the mode.
struct Passwords {
    composer::Mode mode = composer::Mode::mixed;
    int length = 0;
    int count = 1;
};

// -h or --help: the usage on standard output.
struct Help {};

// -V or --version: the version and the licence on standard output.
struct Version {};

// Arguments that cannot be read: what is wrong, as a person reads it after
// "quorvane: ".
struct UsageError {
    std::string problem;
};

using Request = std::variant<Passwords, Help, Version, UsageError>;

// Reads argv[1] to argv[argc - 1]:
//   quorvane [-d|--digits|-l|--letters|-m|--mixed] [-n COUNT|--count=COUNT] LENGTH
// Options may come before or after LENGTH, and short ones together (-dn5);
// "--" ends the options. LENGTH and COUNT are ASCII decimal digits, 0 to
// 2147483647. -h and -V, wherever they stand as options, take precedence
// over everything else; otherwise the first problem, in the order of the
// arguments, is the one reported.
Request read_command_line(int argc, const char* const* argv);

} // namespace arguments
