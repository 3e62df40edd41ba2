#include "arguments/usage_texts.h"

// QUORVANE_VERSION comes from project() in CMakeLists.txt, defined for this
// file alone.
#ifndef QUORVANE_VERSION
#error "QUORVANE_VERSION must be defined by the build"
#endif

namespace arguments {

std::string_view help_text()
{
    return "Usage: quorvane [-d | -l | -m] [-n COUNT] LENGTH\n"
           "Write COUNT random passwords of LENGTH characters, one a line, and nothing\n"
           "else. Without arguments quorvane starts its interactive menu instead.\n"
           "\n"
           "  -d, --digits         digits only (0-9): 3.32 bits a character\n"
           "  -l, --letters        letters only (a-z, A-Z): 5.70 bits a character\n"
           "  -m, --mixed          digits and letters, the default: 5.50 bits a character\n"
           "  -n, --count=COUNT    write COUNT passwords (default 1)\n"
           "  -h, --help           show this help and exit\n"
           "  -V, --version        show the version and exit\n"
           "\n"
           "LENGTH and COUNT are decimal digits, 0 to 2147483647. For 128 bits a\n"
           "password needs LENGTH 39 with -d, 23 with -l, 24 with -m.\n"
           "\n"
           "Exit status: 0 when the passwords are written, 1 on a write error, 2 when\n"
           "the system's random source fails, 3 when memory runs out, 64 for bad\n"
           "arguments, 70 for an internal error. See quorvane(1).\n";
}

std::string_view version_text()
{
    return "quorvane " QUORVANE_VERSION "\n"
           "Copyright 2026 Quorvane developers. License: all rights reserved.\n";
}

} // namespace arguments
