#pragma once

#include "composer/composer.h"
#include "composer/policy.h"

#include <optional>
#include <string>
#include <variant>

// What the command line asks for. The program's own start hands it every
// argument after the program's name; nothing below the start sees them.
namespace arguments {

// COUNT lines, each a password of LENGTH characters: in the mode, or, when
// a policy is given, uniformly over the passwords that meet it. With
// `strength`, the strength of one such password in bits instead, once.
struct Passwords {
    Passwords() = default;
    // Only the tests' tables of requests make one from these three: a
    // braced list of the fields would warn of those it leaves out.
    Passwords(composer::Mode mode_, int length_, int count_) : mode(mode_), length(length_), count(count_) {}

    composer::Mode mode = composer::Mode::mixed;
    int length = 0;
    int count = 1;
    std::optional<composer::Policy> policy;
    bool strength = false;
};

// With -W: COUNT lines, each a passphrase of LENGTH words drawn uniformly
// and independently from the word list, with the delimiter between them.
// The list (and so the number of words --bits gives) is the start's to
// read once the command line is read: the words that hold the delimiter are
// left out of it for the run.
struct Passphrases {
    int words = 0;
    // --bits=N, 1 to 4096: the fewest words with at least N bits, worked
    // out once the list is known.
    std::optional<int> bits;
    int count = 1;
    bool strength = false;
    // Clean UTF-8 (words/text_rules.h) with no border: empty, one
    // character, or a text no beginning of which is also its end.
    std::string delimiter = " ";
    // --wordlist=FILE, as given; the built-in list without.
    std::optional<std::string> word_list;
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

using Request = std::variant<Passwords, Passphrases, Help, Version, UsageError>;

// Reads argv[1] to argv[argc - 1]:
//   quorvane [-d|-l|-m|-c CLASSES] [-x CHARS] [-B] [-e] [--symbols=CHARS]
//            [-S] [-n COUNT] (LENGTH | --bits=N)
//   quorvane -W [--delimiter=TEXT] [-w FILE] [-S] [-n COUNT]
//            (LENGTH | --bits=N)
// Options may come before or after LENGTH, and short ones together (-dn5);
// "--" ends the options. LENGTH and COUNT are ASCII decimal digits, 0 to
// 2147483647. -c, -x, -B, -e or --symbols make a policy (the classes of
// -d, -l or -c, lud by default); --bits=N gives LENGTH as the shortest
// whose strength reaches N bits; repeated -x add up, and of repeated
// --symbols, --delimiter, -w (or -n) the last counts. With -W, LENGTH
// counts words, and --bits' N is kept for the start to work out the words
// once the list is read. -h and -V, wherever they stand as options, take
// precedence over everything else. Otherwise one problem is reported,
// naming the options as typed: an argument's own (an unknown option, a
// value missing or not taken, a bad LENGTH or COUNT, an extra operand), the
// first in the order of the arguments; then, checked once every argument
// is read, in this order: -W with an option that chooses or shapes the
// characters (-d, -l, -m, -c, -x, -B, -e, --symbols; the first given),
// --delimiter, -w or --wordlist without -W (the first given); then, with
// -W, a delimiter that is not clean UTF-8 or has a border (the first
// --delimiter given that is either); without, a class word, characters out
// of range, options that choose different classes or modes (-m with a
// policy among them), fewer than two characters left, a chosen class left
// empty, LENGTH too short or too long for -e; then LENGTH with --bits,
// --bits not digits or out of range; then a missing LENGTH. The word list
// is no concern of the command line's: nothing here reads it.
Request read_command_line(int argc, const char* const* argv);

} // namespace arguments
