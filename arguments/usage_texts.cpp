/*
 * Holds the help and version output as constant text fixed at compile time. Both functions return
 * views of string literals, so they allocate nothing, cannot fail, share no state and may be
 * called in any order. The only part that varies is the version, which the build passes in as a
 * macro and the preprocessor demands before either function is compiled.
 */
#include "arguments/usage_texts.h"

// QUORVANE_VERSION comes from project() in CMakeLists.txt, defined for this
// file alone.
#ifndef QUORVANE_VERSION
#error "QUORVANE_VERSION must be defined by the build"
#endif

namespace arguments {

// The view points at static storage and stays valid for the whole run, so a caller may keep it
// without copying. Its size leaves out the literal's closing null.
std::string_view help_text()
{
    // The figures are typed in, not computed, so a change to an alphabet, the weights or the word
    // list must be carried over by hand. Bits a character are base-2 logarithms: 10 digits give
    // 3.32, 52 letters 5.70. Lengths for 128 bits round up: 128 / 3.32 is 38.6, hence 39 with -d;
    // -c luds has 26 + 26 + 10 + 32 = 94 characters, 6.55 bits each, hence 20; a word from 7776
    // gives 12.92, hence 10.
    return "Usage: quorvane [-d | -l | -m | -c CLASSES] [-x CHARS] [-B] [-e]\n"
           "                [--symbols=CHARS] [-S] [-n COUNT] (LENGTH | --bits=N)\n"
           "   or: quorvane -W [--delimiter=TEXT] [-w FILE] [-S] [-n COUNT]\n"
           "                (LENGTH | --bits=N)\n"
           "Write COUNT random passwords of LENGTH characters, or with -W passphrases of\n"
           "LENGTH words, one a line, and nothing else. Without arguments quorvane\n"
           "starts its interactive menu instead.\n"
           "\n"
           "  -d, --digits           digits only (0-9): 3.32 bits a character\n"
           "  -l, --letters          letters only (a-z, A-Z): 5.70 bits a character\n"
           "  -m, --mixed            digits and letters with the menu's weights, the\n"
           "                         default when none of -c, -x, -B, -e, --symbols is\n"
           "                         given: 5.50 bits a character\n"
           "  -c, --classes=CLASSES  draw uniformly from these classes: l lower case,\n"
           "                         u upper case, d digits, s symbols (-d is -c d,\n"
           "                         -l is -c lu; lud when only -x, -B, -e or\n"
           "                         --symbols is given)\n"
           "      --symbols=CHARS    the symbol class is these punctuation characters\n"
           "                         (all 32 by default)\n"
           "  -x, --exclude=CHARS    never use these characters (printable ASCII)\n"
           "  -B, --no-look-alikes   leave out 0 O o 1 l I |\n"
           "  -e, --each-class       at least one character of each class\n"
           "  -W, --words            passphrases: LENGTH words, each drawn uniformly\n"
           "                         from the word list (with none of the options\n"
           "                         above)\n"
           "      --delimiter=TEXT   put TEXT between the words (one space by default;\n"
           "                         UTF-8, no control character, no beginning of it\n"
           "                         also its end); words holding it are left out\n"
           "  -w, --wordlist=FILE    draw from FILE's words, one a line, in place of the\n"
           "                         EFF Large Wordlist (7776 words) built in\n"
           "  -S, --strength         write the strength of one password in bits instead\n"
           "      --bits=N           in place of LENGTH: the shortest length with at\n"
           "                         least N bits (1 to 4096)\n"
           "  -n, --count=COUNT      write COUNT passwords (default 1)\n"
           "  -h, --help             show this help and exit\n"
           "  -V, --version          show the version and exit\n"
           "\n"
           "LENGTH and COUNT are decimal digits, 0 to 2147483647; with -e LENGTH is at\n"
           "most 65535. Every password that meets a policy is equally likely. For 128\n"
           "bits a password needs LENGTH 39 with -d, 23 with -l, 24 with -m, 20 with\n"
           "-c luds, and 10 words with -W.\n"
           "\n"
           "Exit status: 0 when the passwords are written, 1 on a write error, 2 when\n"
           "the system's random source fails, 3 when memory runs out, 64 for bad\n"
           "arguments, 65 for a bad word list, 66 when the word list cannot be read,\n"
           "70 for an internal error. See quorvane(1).\n";
}

// Like the help text, a view of static storage that the caller neither frees nor outlives.
std::string_view version_text()
{
    return "quorvane " QUORVANE_VERSION "\n"
           "Copyright 2026 Quorvane developers. License: all rights reserved.\n"
           // The built-in word list's attribution, as its licence asks.
           "EFF Large Wordlist, © 2016 Electronic Frontier Foundation, https://www.eff.org/dice, CC BY 3.0 "
           "US, http://creativecommons.org/licenses/by/3.0/us/, dice numbers removed\n";
}

} // namespace arguments
