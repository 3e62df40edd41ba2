/*
 * Runs a table of command lines through the program's reader and its route for scripts, and
 * compares what comes out with what the row states. A row gives the arguments, the request they
 * must be read as, the exit status and the exact text on standard error. The one table test first
 * compares the request, then runs the route over in-memory sinks and scripted random bytes, and
 * judges the output by the kind of request. Rows too large to write, or naming a word list, stop
 * after the reading. A second test checks the help and version texts byte by byte.
 */
#include "app/pass_hygiene.h"
#include "app/passphrase_words.h"
#include "app/script.h"
#include "app/secret_budget.h"
#include "arguments/command_line.h"
#include "arguments/usage_texts.h"
#include "composer/batched_composer.h"
#include "failure/failure.h"
#include "randomness/pooled_random.h"
#include "request_equality.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using arguments::Passwords;
using composer::Mode;
using failure::ExitStatus;

// The newline at its start ends the line of the problem itself, so bad() joins the two with
// nothing between them. Standard error is compared whole, so a change to the program's wording
// needs the same change here.
const std::string k_try = "\nTry 'quorvane --help' for more information.\n";

// One row of the table. Rows are written as brace lists, filled by position, so the order of these
// fields is part of them: a field added in the middle would shift the values after it.
struct ArgumentCase {
    const char* name;
    // Without the program's name, which the test puts in front. Only pointers are kept, so the
    // texts must outlive the table: the string literals used below do, while a temporary string's
    // characters would be gone before the test ran.
    std::vector<const char*> arguments;
    // Good forms: the passwords asked for; help and version: their text.
    arguments::Request request;
    // Compared with what the route for scripts returns. A row that the test leaves early, after
    // the reading, is held to its request alone, and neither this field nor the next is looked at.
    ExitStatus status;
    // Exactly what reaches standard error.
    std::string errors;
};

// Bad arguments: the problem reported, then the line pointing to --help.
ArgumentCase bad(const char* name, std::vector<const char*> arguments, const std::string& problem)
{
    // The problem is used twice: bare, as the UsageError the reader must return, and dressed, as
    // the route must print it. For "missing LENGTH" the second is "quorvane: missing LENGTH", a
    // newline, then the line pointing to --help.
    return {name, std::move(arguments), arguments::UsageError{problem}, ExitStatus::usage,
            "quorvane: " + problem + k_try};
}

using composer::CharacterClass;
using composer::class_bit;
// Class sets are joined with |, so neither the order nor the repetition of the letters leaves a
// trace: the row for --classes=dsdl expects k_l | k_d | k_s, the same as for lds.
constexpr composer::ClassSet k_l = class_bit(CharacterClass::lower);
constexpr composer::ClassSet k_u = class_bit(CharacterClass::upper);
constexpr composer::ClassSet k_d = class_bit(CharacterClass::digit);
constexpr composer::ClassSet k_s = class_bit(CharacterClass::symbol);
// The set a policy starts from when no option names one: the rows with only -x, -B, -e or
// --symbols expect it.
constexpr composer::ClassSet k_lud = k_l | k_u | k_d;

// Passwords drawn uniformly over a policy; `mode` is what -d or -l chose,
// which a policy leaves unused.
Passwords policy(int length, int count, composer::ClassSet classes, std::string_view excluded, bool each_class,
                 std::string_view symbols = composer::k_symbols, Mode mode = Mode::mixed)
{
    Passwords asked{mode, length, count};
    // The order differs from this helper's own, where the symbols come last so that most rows can
    // leave them to the default. Both texts are string views, so swapping the symbols and the
    // exclusions here would still compile, and would build a different policy.
    asked.policy = composer::Policy(classes, symbols, excluded, each_class);
    return asked;
}

// Takes and returns a value, so that it can be wrapped around another helper inside a row, as in
// strength(policy(4, 1, k_lud | k_s, "", true)). A row with -S thus expects the same request as
// without it, but for this one flag.
Passwords strength(Passwords asked)
{
    asked.strength = true;
    return asked;
}

// -W: `words` words, or with `bits` none yet, the start working them out.
arguments::Passphrases phrases(int words, int count = 1, std::string delimiter = " ",
                               std::optional<std::string> word_list = std::nullopt)
{
    // The fields are set by name on a default request, so `bits` and `strength` keep the defaults
    // of the type unless with_bits() or strength() changes them.
    arguments::Passphrases asked;
    asked.words = words;
    asked.count = count;
    // A single space is what rows without --delimiter expect. An empty text is a delimiter of its
    // own and not the lack of one: --delimiter= must come back as "" and not as the space.
    asked.delimiter = std::move(delimiter);
    // No list and a list with an empty name are different requests: without the option this is
    // nullopt, while the row for --wordlist= expects a name that is present and empty.
    asked.word_list = std::move(word_list);
    return asked;
}

// The number of words stays 0 because it depends on the size of the list, which the arguments
// alone do not tell. Over 7776 words one word carries about 12.9 bits, so 64 bits take 5 words,
// but a shorter list would take more. Passwords have no such wait: their rows with --bits expect a
// finished length.
arguments::Passphrases with_bits(int bits, arguments::Passphrases asked = phrases(0))
{
    asked.bits = bits;
    return asked;
}

// The overload for passphrases, picked by the argument's type. It and with_bits() change one field
// each, so they can be nested in either order: with_bits(4096, strength(phrases(0))) is the same
// request as the reverse.
arguments::Passphrases strength(arguments::Passphrases asked)
{
    asked.strength = true;
    return asked;
}

// Starts with a space because it follows the two option names in a row. This text, the next one
// and k_try must stay above the table: variables of one file are initialized from top to bottom,
// and the table's rows read these strings while it is being built.
const std::string k_no_characters = " conflict: a passphrase is made of words, and takes no character option";
// A text that both begins and ends the delimiter can move between a word and the delimiter beside
// it. With the delimiter "--" and a list holding x, x-, y and -y, the draws "x-", "y" and "x",
// "-y" both print x---y. The rows expect the longest such text to be named: "aa" for "aaa", and
// "ab" for "abab".
const std::string k_draws_alike = " both begins and ends it, so two draws could print the same text";

const std::vector<ArgumentCase> k_cases = {
    // Good forms.
    {"length alone is one mixed password", {"24"}, Passwords{Mode::mixed, 24, 1}, ExitStatus::success, ""},
    {"length 0", {"0"}, Passwords{Mode::mixed, 0, 1}, ExitStatus::success, ""},
    {"leading zeros", {"-n", "003", "0016"}, Passwords{Mode::mixed, 16, 3}, ExitStatus::success, ""},
    {"the largest length", {"-n", "0", "2147483647"}, Passwords{Mode::mixed, 2147483647, 0}, ExitStatus::success, ""},
    {"count 0", {"-n0", "8"}, Passwords{Mode::mixed, 8, 0}, ExitStatus::success, ""},
    {"-d", {"-d", "12"}, Passwords{Mode::digits, 12, 1}, ExitStatus::success, ""},
    {"--letters", {"--letters", "9"}, Passwords{Mode::letters, 9, 1}, ExitStatus::success, ""},
    {"-m", {"-m", "5"}, Passwords{Mode::mixed, 5, 1}, ExitStatus::success, ""},
    {"--digits after the length", {"7", "--digits"}, Passwords{Mode::digits, 7, 1}, ExitStatus::success, ""},
    {"-n then COUNT", {"-n", "4", "6"}, Passwords{Mode::mixed, 6, 4}, ExitStatus::success, ""},
    {"-n joined to COUNT", {"-n4", "6"}, Passwords{Mode::mixed, 6, 4}, ExitStatus::success, ""},
    {"--count equals COUNT", {"--count=4", "6"}, Passwords{Mode::mixed, 6, 4}, ExitStatus::success, ""},
    {"--count then COUNT", {"--count", "4", "6"}, Passwords{Mode::mixed, 6, 4}, ExitStatus::success, ""},
    {"options together", {"-ln3", "10"}, Passwords{Mode::letters, 10, 3}, ExitStatus::success, ""},
    {"options around the length", {"-d", "10", "-n", "2"}, Passwords{Mode::digits, 10, 2}, ExitStatus::success, ""},
    {"the same mode twice", {"-d", "--digits", "-dd", "3"}, Passwords{Mode::digits, 3, 1}, ExitStatus::success, ""},
    {"the last count counts", {"-n", "9", "-n", "2", "3"}, Passwords{Mode::mixed, 3, 2}, ExitStatus::success, ""},
    {"-- then the length", {"-l", "--", "5"}, Passwords{Mode::letters, 5, 1}, ExitStatus::success, ""},
    // Policies: uniform over the allowed characters, lud by default.
    {"-c luds", {"-c", "luds", "8"}, policy(8, 1, k_lud | k_s, "", false), ExitStatus::success, ""},
    {"--classes repeated letters in any order",
     {"--classes=dsdl", "-n3", "4"},
     policy(4, 3, k_l | k_d | k_s, "", false),
     ExitStatus::success,
     ""},
    {"-c joined", {"-cu", "4"}, policy(4, 1, k_u, "", false), ExitStatus::success, ""},
    {"-x alone keeps lud", {"-x", "", "6"}, policy(6, 1, k_lud, "", false), ExitStatus::success, ""},
    {"repeated -x add up, a space changes nothing",
     {"-x", "ab", "--exclude=c ~", "6"},
     policy(6, 1, k_lud, "abc", false),
     ExitStatus::success,
     ""},
    {"-B", {"-B", "6"}, policy(6, 1, k_lud, composer::k_look_alikes, false), ExitStatus::success, ""},
    {"-d with -x is digits less those",
     {"-d", "-x", "09", "6"},
     policy(6, 1, k_d, "09", false, composer::k_symbols, Mode::digits),
     ExitStatus::success,
     ""},
    {"-l with -e requires both cases",
     {"-l", "-e", "-n", "0", "2"},
     policy(2, 0, k_l | k_u, "", true, composer::k_symbols, Mode::letters),
     ExitStatus::success,
     ""},
    {"--symbols makes the symbol class",
     {"-c", "ls", "--symbols=!@", "5"},
     policy(5, 1, k_l | k_s, "", false, "!@"),
     ExitStatus::success,
     ""},
    {"repeated --symbols, the last counts",
     {"-c", "s", "--symbols=!@", "--symbols", "#$", "5"},
     policy(5, 1, k_s, "", false, "#$"),
     ExitStatus::success,
     ""},
    {"--symbols without s changes the set to lud only",
     {"--symbols=!", "5"},
     policy(5, 1, k_lud, "", false, "!"),
     ExitStatus::success,
     ""},
    {"-d and -c d name the same set",
     {"-d", "-c", "d", "--digits", "5"},
     policy(5, 1, k_d, "", false, composer::k_symbols, Mode::digits),
     ExitStatus::success,
     ""},
    {"-l and -c ul name the same set",
     {"-c", "ul", "-l", "5"},
     policy(5, 1, k_l | k_u, "", false),
     ExitStatus::success,
     ""},
    {"-e at its most", {"-e", "-n", "0", "65535"}, policy(65535, 0, k_lud, "", true), ExitStatus::success, ""},
    {"-e at the number of classes",
     {"-e", "-c", "luds", "-S", "4"},
     strength(policy(4, 1, k_lud | k_s, "", true)),
     ExitStatus::success,
     ""},
    {"-S", {"-S", "16"}, strength(Passwords{Mode::mixed, 16, 1}), ExitStatus::success, ""},
    {"--bits for the mixed mode", {"--bits=128", "-n2"}, Passwords{Mode::mixed, 24, 2}, ExitStatus::success, ""},
    {"--bits for a policy",
     {"-c", "luds", "--bits", "128"},
     policy(20, 1, k_lud | k_s, "", false),
     ExitStatus::success,
     ""},
    {"--bits at its most, with -m and -S",
     {"-m", "-S", "--bits=4096"},
     strength(Passwords{Mode::mixed, 745, 1}),
     ExitStatus::success,
     ""},
    {"the length then --", {"5", "--"}, Passwords{Mode::mixed, 5, 1}, ExitStatus::success, ""},
    // Passphrases: LENGTH counts words.
    {"-W", {"-W", "6"}, phrases(6), ExitStatus::success, ""},
    {"--words after the length, twice", {"6", "--words", "-W"}, phrases(6), ExitStatus::success, ""},
    {"-W 0", {"-W", "-n", "3", "0"}, phrases(0, 3), ExitStatus::success, ""},
    {"-W with -n 0", {"-Wn0", "6"}, phrases(6, 0), ExitStatus::success, ""},
    {"-W with -S", {"-SW", "6"}, strength(phrases(6)), ExitStatus::success, ""},
    {"-W -S 0", {"-W", "-S", "0"}, strength(phrases(0)), ExitStatus::success, ""},
    {"--bits with -W is kept for the list",
     {"-W", "--bits=64", "-n2"},
     with_bits(64, phrases(0, 2)),
     ExitStatus::success,
     ""},
    {"--bits with -W at its least", {"--bits", "1", "-W"}, with_bits(1), ExitStatus::success, ""},
    {"--bits with -W at its most, with -S",
     {"-W", "-S", "--bits=4096"},
     with_bits(4096, strength(phrases(0))),
     ExitStatus::success,
     ""},
    {"--delimiter=TEXT", {"-W", "--delimiter=-", "4"}, phrases(4, 1, "-"), ExitStatus::success, ""},
    {"--delimiter then TEXT", {"-W", "--delimiter", "_", "4"}, phrases(4, 1, "_"), ExitStatus::success, ""},
    {"--delimiter empty", {"-W", "--delimiter=", "4"}, phrases(4, 1, ""), ExitStatus::success, ""},
    {"--delimiter empty in the next argument",
     {"-W", "--delimiter", "", "-n", "2", "3"},
     phrases(3, 2, ""),
     ExitStatus::success,
     ""},
    {"--delimiter of one character of two bytes",
     {"-W", "--delimiter=\xC3\xA9", "4"},
     phrases(4, 1, "\xC3\xA9"),
     ExitStatus::success,
     ""},
    {"--delimiter of one character of four bytes",
     {"-W", "--delimiter=\xF0\x9F\x94\x91", "4"},
     phrases(4, 1, "\xF0\x9F\x94\x91"),
     ExitStatus::success,
     ""},
    {"--delimiter of three characters with no border",
     {"-W", "--delimiter=aab", "4"},
     phrases(4, 1, "aab"),
     ExitStatus::success,
     ""},
    {"--delimiter of a comma and a space", {"-W", "--delimiter=, ", "4"}, phrases(4, 1, ", "), ExitStatus::success, ""},
    {"the last --delimiter counts",
     {"-W", "--delimiter=-", "--delimiter=.", "4"},
     phrases(4, 1, "."),
     ExitStatus::success,
     ""},
    {"-w FILE", {"-W", "-w", "list.txt", "4"}, phrases(4, 1, " ", "list.txt"), ExitStatus::success, ""},
    {"-w joined, bundled after -W", {"-Wwlist.txt", "4"}, phrases(4, 1, " ", "list.txt"), ExitStatus::success, ""},
    {"--wordlist=FILE, the last counts",
     {"--wordlist=a", "-W", "--wordlist", "b", "4"},
     phrases(4, 1, " ", "b"),
     ExitStatus::success,
     ""},
    {"--wordlist with an empty name", {"-W", "--wordlist=", "4"}, phrases(4, 1, " ", ""), ExitStatus::success, ""},
    // Help and version take precedence over every other argument.
    {"-h", {"-h"}, arguments::Help{}, ExitStatus::success, ""},
    {"--help with a length", {"16", "--help"}, arguments::Help{}, ExitStatus::success, ""},
    {"--help after a bad option",
     {"-q", "abc", "-d", "-l", "1", "2", "--help"},
     arguments::Help{},
     ExitStatus::success,
     ""},
    {"-h in a bundle with an unknown option", {"-qh"}, arguments::Help{}, ExitStatus::success, ""},
    {"-V", {"-V"}, arguments::Version{}, ExitStatus::success, ""},
    {"--version before --help", {"--version", "--help"}, arguments::Version{}, ExitStatus::success, ""},
    {"-h before -V", {"-hV"}, arguments::Help{}, ExitStatus::success, ""},
    {"-h with -W and a character option", {"-W", "-d", "-h", "6"}, arguments::Help{}, ExitStatus::success, ""},
    {"--help with a refused delimiter", {"-W", "--delimiter=--", "--help"}, arguments::Help{}, ExitStatus::success, ""},
    {"-V with --wordlist and no -W", {"--wordlist=list.txt", "-V"}, arguments::Version{}, ExitStatus::success, ""},
    {"-V with -W and a list", {"-W", "-w", "list.txt", "-V", "6"}, arguments::Version{}, ExitStatus::success, ""},
    // Bad arguments.
    bad("nothing but an option", {"-d"}, "missing LENGTH"),
    bad("-- alone", {"--"}, "missing LENGTH"),
    bad("an empty argument", {""}, "invalid LENGTH '': decimal digits only"),
    bad("a signed length", {"+5"}, "invalid LENGTH '+5': decimal digits only"),
    bad("a negative length after --", {"--", "-5"}, "invalid LENGTH '-5': decimal digits only"),
    bad("a negative length is an option", {"-5"}, "unknown option '-5'"),
    bad("a lone dash", {"-"}, "invalid LENGTH '-': decimal digits only"),
    bad("spaces in the length", {" 5"}, "invalid LENGTH ' 5': decimal digits only"),
    bad("a length with letters", {"12a"}, "invalid LENGTH '12a': decimal digits only"),
    bad("one past the largest length", {"2147483648"}, "LENGTH '2147483648' is out of range: at most 2147483647"),
    bad("a length far too large", {"000099999999999999999999"},
        "LENGTH '000099999999999999999999' is out of range: at most 2147483647"),
    bad("one past the largest count", {"-n", "2147483648", "5"},
        "COUNT '2147483648' for '-n' is out of range: at most 2147483647"),
    bad("a negative count", {"--count=-1", "5"}, "invalid COUNT '-1' for '--count': decimal digits only"),
    bad("an empty count", {"--count=", "5"}, "invalid COUNT '' for '--count': decimal digits only"),
    bad("-n missing its value", {"5", "-n"}, "option '-n' needs a value"),
    bad("--count missing its value", {"5", "--count"}, "option '--count' needs a value"),
    bad("-n takes what follows as its value", {"-n", "-d", "5"}, "invalid COUNT '-d' for '-n': decimal digits only"),
    bad("two different modes", {"-d", "5", "--letters"}, "options '-d' and '--letters' choose different modes"),
    bad("the default mode named, then another", {"-m", "-l", "5"}, "options '-m' and '-l' choose different modes"),
    bad("-c twice with different classes", {"-c", "ul", "-c", "d", "8"},
        "option '-c' is given twice with different classes, 'ul' and 'd'"),
    bad("-c and --classes with different classes", {"-cul", "--classes=d", "8"},
        "options '-c' and '--classes' choose different classes"),
    bad("-c then a mode of another set", {"--classes=d", "--letters", "8"},
        "options '--classes' and '--letters' choose different classes"),
    bad("an operand too many", {"5", "6"}, "extra operand '6'"),
    bad("an unknown short option", {"-q", "5"}, "unknown option '-q'"),
    bad("an unknown long option, named as typed", {"--length=5"}, "unknown option '--length=5'"),
    bad("no abbreviations", {"--dig", "5"}, "unknown option '--dig'"),
    bad("a value for an option without one", {"--digits=yes", "5"}, "option '--digits' takes no value"),
    bad("--help with a value is no help", {"--help=me"}, "option '--help' takes no value"),
    bad("bytes that are not printable ASCII", {"5\xE5\xAF\x86\x1B"},
        "invalid LENGTH '5\\xE5\\xAF\\x86\\x1B': decimal digits only"),
    bad("an unknown long option with nothing before the equals sign", {"--=5"}, "unknown option '--=5'"),
    // A policy's problems, each with its exact message.
    bad("an unknown class letter", {"-c", "lq", "8"}, "invalid CLASSES 'lq' for '-c': class letters are l, u, d and s"),
    bad("an empty class word", {"--classes=", "8"},
        "invalid CLASSES '' for '--classes': name one or more of l, u, d and s"),
    bad("-x with a tab", {"-x", "a\t", "8"}, "invalid CHARS 'a\\x09' for '-x': printable ASCII only"),
    bad("--exclude with a byte past ASCII", {"--exclude=\xC3\xA9", "8"},
        "invalid CHARS '\\xC3\\xA9' for '--exclude': printable ASCII only"),
    bad("--symbols with a letter", {"--symbols=!a", "8"},
        "invalid CHARS '!a' for '--symbols': punctuation characters only"),
    // Too few characters: the options that gave or took them, as typed,
    // and only those that did.
    bad("--symbols gives one character", {"--symbols=!", "-c", "s", "5"},
        "'--symbols' gives 1 character: a policy needs at least two"),
    bad("of repeated --symbols the last gives one", {"-c", "s", "--symbols=!@", "--symbols=#", "5"},
        "'--symbols' gives 1 character: a policy needs at least two"),
    bad("every --symbols is checked", {"-c", "s", "--symbols=a", "--symbols=!@", "5"},
        "invalid CHARS 'a' for '--symbols': punctuation characters only"),
    bad("one character left", {"-c", "d", "-x", "012345678", "8"},
        "'-x' leaves 1 character: a policy needs at least two"),
    bad("no character left", {"-d", "-x", "0123456789", "8"}, "'-x' leaves 0 characters: a policy needs at least two"),
    bad("--symbols and -x, not -B that took nothing", {"-c", "s", "--symbols=!@", "-B", "-x", "@", "5"},
        "'--symbols' and '-x' leave 1 character: a policy needs at least two"),
    bad("--symbols unnamed without the symbol class", {"-d", "--symbols=!", "-x", "012345678", "5"},
        "'-x' leaves 1 character: a policy needs at least two"),
    bad("three exclusions, each named once", {"-d", "-B", "--exclude=2345", "-x", "67", "-x8", "5"},
        "'-B', '--exclude' and '-x' leave 1 character: a policy needs at least two"),
    bad("-x empties -l's lower case", {"-l", "-x", "abcdefghijklmnopqrstuvwxyz", "8"},
        "'-x' leaves no lower-case letter of those '-l' chose"),
    bad("a named class emptied", {"-c", "ld", "-x", "0123456789", "8"}, "'-x' leaves no digit of those '-c' chose"),
    bad("the default's class emptied", {"-x", "0123456789", "8"}, "'-x' leaves no digit of the default classes lud"),
    bad("--letters's upper case emptied", {"--letters", "--exclude=ABCDEFGHIJKLMNOPQRSTUVWXYZ", "8"},
        "'--exclude' leaves no upper-case letter of those '--letters' chose"),
    bad("only the exclusions that took from the class", {"-c", "ld", "--exclude=abc", "-x", "0123456789", "8"},
        "'-x' leaves no digit of those '-c' chose"),
    bad("-B and -x empty the digits", {"--classes=ld", "--no-look-alikes", "-x", "23456789", "8"},
        "'--no-look-alikes' and '-x' leave no digit of those '--classes' chose"),
    bad("an empty symbol class", {"-c", "ls", "--symbols=", "8"}, "'--symbols' gives no symbol of those '-c' chose"),
    bad("-x empties what --symbols gave", {"-c", "ls", "--symbols=!", "-x", "!", "8"},
        "'--symbols' and '-x' leave no symbol of those '-c' chose"),
    bad("-e with LENGTH below the classes", {"-e", "-c", "luds", "3"},
        "LENGTH '3' is too short for '-e': each of the 4 classes needs a character"),
    bad("-e with LENGTH 0, whatever COUNT", {"-e", "-n", "0", "00"},
        "LENGTH '00' is too short for '-e': each of the 3 classes needs a character"),
    bad("--each-class below the classes with -S", {"--each-class", "-c", "lu", "1"},
        "LENGTH '1' is too short for '--each-class': each of the 2 classes needs a character"),
    bad("-e with LENGTH one past its most", {"-e", "-n", "0", "65536"},
        "LENGTH '65536' is too long for '-e': at most 65535"),
    bad("LENGTH and --bits", {"--bits=64", "12"}, "LENGTH '12' and '--bits' cannot be given together"),
    bad("--bits not digits", {"--bits=1e3"}, "invalid BITS '1e3' for '--bits': decimal digits only"),
    bad("--bits empty", {"--bits="}, "invalid BITS '' for '--bits': decimal digits only"),
    bad("--bits 0", {"--bits=0"}, "BITS '0' for '--bits' is out of range: 1 to 4096"),
    bad("--bits one past its most", {"--bits", "4097"}, "BITS '4097' for '--bits' is out of range: 1 to 4096"),
    bad("--bits far past its most", {"--bits=99999999999"},
        "BITS '99999999999' for '--bits' is out of range: 1 to 4096"),
    bad("-m with -x", {"-m", "-x", "a", "8"},
        "options '-m' and '-x' conflict: the mixed mode keeps its own weights, and draws from no character policy"),
    bad("-c then --mixed", {"-c", "d", "--mixed", "8"},
        "options '--mixed' and '-c' conflict: the mixed mode keeps its own weights, and draws from no character policy"),
    bad("-e then -m", {"-e", "-m", "8"},
        "options '-m' and '-e' conflict: the mixed mode keeps its own weights, and draws from no character policy"),
    bad("-d then -c of another set", {"-d", "-c", "l", "5"}, "options '-d' and '-c' choose different classes"),
    // The order: an argument's own problem first, then the policy's in
    // their order, whatever the arguments' order, then a missing LENGTH.
    bad("an argument's problem before the policy's", {"-c", "q", "-n", "x", "5"},
        "invalid COUNT 'x' for '-n': decimal digits only"),
    bad("an argument's problem before different modes", {"-d", "-l", "-n", "x", "5"},
        "invalid COUNT 'x' for '-n': decimal digits only"),
    bad("the class word before the range", {"-x", "\x01", "-c", "q", "5"},
        "invalid CLASSES 'q' for '-c': class letters are l, u, d and s"),
    bad("the class word before different classes", {"-c", "z", "-d", "5"},
        "invalid CLASSES 'z' for '-c': class letters are l, u, d and s"),
    bad("the class word after a mode, before different classes", {"-d", "-c", "dz", "5"},
        "invalid CLASSES 'dz' for '-c': class letters are l, u, d and s"),
    bad("the class word before different modes", {"-d", "-l", "--classes=z", "5"},
        "invalid CLASSES 'z' for '--classes': class letters are l, u, d and s"),
    bad("the class word before -m with a policy", {"-c", "z", "-m", "5"},
        "invalid CLASSES 'z' for '-c': class letters are l, u, d and s"),
    bad("the range before different modes", {"-d", "-l", "-x", "\x01", "5"},
        "invalid CHARS '\\x01' for '-x': printable ASCII only"),
    bad("different modes before the characters left", {"-d", "-x", "0123456789", "-l", "5"},
        "options '-d' and '-l' choose different modes"),
    bad("the range before the characters left", {"-c", "d", "-x", "0123456789", "--symbols=a"},
        "invalid CHARS 'a' for '--symbols': punctuation characters only"),
    bad("the characters left before the LENGTH for -e",
        {"-e", "-x", "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXY", "1"},
        "'-x' leaves 1 character: a policy needs at least two"),
    bad("an emptied class before the LENGTH for -e", {"-e", "-c", "ld", "-x", "abcdefghijklmnopqrstuvwxyz", "1"},
        "'-x' leaves no lower-case letter of those '-c' chose"),
    bad("the LENGTH for -e before LENGTH with --bits", {"-e", "--bits=9", "1"},
        "LENGTH '1' is too short for '-e': each of the 3 classes needs a character"),
    bad("LENGTH with --bits before --bits out of range", {"5", "--bits=0"},
        "LENGTH '5' and '--bits' cannot be given together"),
    bad("the policy's problem before a missing LENGTH", {"-c", "q"},
        "invalid CLASSES 'q' for '-c': class letters are l, u, d and s"),
    bad("-S still needs LENGTH", {"-S"}, "missing LENGTH"),
    bad("the first problem is the one reported", {"abc", "-q", "--", "-y"},
        "invalid LENGTH 'abc': decimal digits only"),
    // Passphrases take no character option, each named as typed, the first
    // of them given.
    bad("-W with -d", {"-W", "-d", "6"}, "options '-W' and '-d'" + k_no_characters),
    bad("-W with --letters", {"--letters", "-W", "6"}, "options '-W' and '--letters'" + k_no_characters),
    bad("-W with -m", {"-Wm", "6"}, "options '-W' and '-m'" + k_no_characters),
    bad("-W with -c", {"-W", "-c", "l", "6"}, "options '-W' and '-c'" + k_no_characters),
    bad("--words with -x", {"--words", "-x", "a", "6"}, "options '--words' and '-x'" + k_no_characters),
    bad("-W with -B", {"-W", "-B", "6"}, "options '-W' and '-B'" + k_no_characters),
    bad("-W with --each-class", {"-W", "--each-class", "6"}, "options '-W' and '--each-class'" + k_no_characters),
    bad("-W with --symbols", {"-W", "--symbols=!@", "6"}, "options '-W' and '--symbols'" + k_no_characters),
    bad("the first character option named", {"-x", "a", "-d", "-W", "6"}, "options '-W' and '-x'" + k_no_characters),
    bad("the first -W named", {"--words", "-W", "-e", "6"}, "options '--words' and '-e'" + k_no_characters),
    // The options of passphrases need -W.
    bad("--delimiter without -W", {"--delimiter=-", "6"}, "option '--delimiter' is for passphrases, and needs '-W'"),
    bad("-w without -W", {"-w", "list.txt", "6"}, "option '-w' is for passphrases, and needs '-W'"),
    bad("--wordlist without -W, with -S", {"-S", "--wordlist=list.txt", "6"},
        "option '--wordlist' is for passphrases, and needs '-W'"),
    bad("the first of them named", {"--wordlist=a", "--delimiter=-", "6"},
        "option '--wordlist' is for passphrases, and needs '-W'"),
    bad("--words takes no value", {"--words=6"}, "option '--words' takes no value"),
    bad("--delimiter missing its value", {"-W", "6", "--delimiter"}, "option '--delimiter' needs a value"),
    bad("-w missing its value", {"-W", "6", "-w"}, "option '-w' needs a value"),
    bad("--delimiter has no short name", {"-W", "-D", "-", "6"}, "unknown option '-D'"),
    // The delimiter's own rules: clean UTF-8, then no border.
    bad("a delimiter with a tab", {"-W", "--delimiter=\t", "6"},
        "invalid TEXT '\\x09' for '--delimiter': UTF-8 with no control character"),
    bad("a delimiter with DEL", {"-W", "--delimiter=a\x7F", "6"},
        "invalid TEXT 'a\\x7F' for '--delimiter': UTF-8 with no control character"),
    bad("a delimiter with a C1 control", {"-W", "--delimiter=\xC2\x85", "6"},
        "invalid TEXT '\\xC2\\x85' for '--delimiter': UTF-8 with no control character"),
    bad("a delimiter that is not UTF-8", {"-W", "--delimiter=\xFF", "6"},
        "invalid TEXT '\\xFF' for '--delimiter': UTF-8 with no control character"),
    bad("a delimiter in an overlong form", {"-W", "--delimiter=\xC0\xAF", "6"},
        "invalid TEXT '\\xC0\\xAF' for '--delimiter': UTF-8 with no control character"),
    bad("a delimiter with a surrogate", {"-W", "--delimiter=\xED\xA0\x80", "6"},
        "invalid TEXT '\\xED\\xA0\\x80' for '--delimiter': UTF-8 with no control character"),
    bad("a delimiter cut in a character", {"-W", "--delimiter=\xC3", "6"},
        "invalid TEXT '\\xC3' for '--delimiter': UTF-8 with no control character"),
    bad("a delimiter of two dashes", {"-W", "--delimiter=--", "6"},
        "invalid TEXT '--' for '--delimiter': '-'" + k_draws_alike),
    bad("a delimiter of two dots", {"-W", "--delimiter", "..", "6"},
        "invalid TEXT '..' for '--delimiter': '.'" + k_draws_alike),
    bad("abab, its longest border named", {"-W", "--delimiter=abab", "6"},
        "invalid TEXT 'abab' for '--delimiter': 'ab'" + k_draws_alike),
    bad("aba", {"-W", "--delimiter=aba", "6"}, "invalid TEXT 'aba' for '--delimiter': 'a'" + k_draws_alike),
    bad("a space, a dash, a space", {"-W", "--delimiter= - ", "6"},
        "invalid TEXT ' - ' for '--delimiter': ' '" + k_draws_alike),
    bad("aaa", {"-W", "--delimiter=aaa", "6"}, "invalid TEXT 'aaa' for '--delimiter': 'aa'" + k_draws_alike),
    bad("two characters of two bytes alike", {"-W", "--delimiter=\xC3\xA9\xC3\xA9", "6"},
        "invalid TEXT '\\xC3\\xA9\\xC3\\xA9' for '--delimiter': '\\xC3\\xA9'" + k_draws_alike),
    bad("every --delimiter is checked", {"-W", "--delimiter=--", "--delimiter=-", "6"},
        "invalid TEXT '--' for '--delimiter': '-'" + k_draws_alike),
    bad("the first refused --delimiter is named", {"-W", "--delimiter=\x01", "--delimiter=--", "6"},
        "invalid TEXT '\\x01' for '--delimiter': UTF-8 with no control character"),
    // Their place in the order: after an argument's own problem, before
    // every other; the delimiter's before LENGTH with --bits.
    bad("an argument's problem before -W with -d", {"-W", "-d", "-n", "x", "6"},
        "invalid COUNT 'x' for '-n': decimal digits only"),
    bad("an argument's problem before --delimiter without -W", {"--delimiter=-", "6", "7"}, "extra operand '7'"),
    bad("-W with -c before the class word", {"-c", "q", "-W", "6"}, "options '-W' and '-c'" + k_no_characters),
    bad("-W with -d before the delimiter", {"-W", "--delimiter=--", "-d", "6"},
        "options '-W' and '-d'" + k_no_characters),
    bad("--delimiter without -W before the class word", {"-c", "q", "--delimiter=-", "6"},
        "option '--delimiter' is for passphrases, and needs '-W'"),
    bad("--delimiter without -W before LENGTH with --bits", {"--delimiter=-", "--bits=9", "6"},
        "option '--delimiter' is for passphrases, and needs '-W'"),
    bad("the delimiter before LENGTH with --bits", {"-W", "--delimiter=--", "--bits=9", "6"},
        "invalid TEXT '--' for '--delimiter': '-'" + k_draws_alike),
    bad("the delimiter before a missing LENGTH", {"-W", "--delimiter=.."},
        "invalid TEXT '..' for '--delimiter': '.'" + k_draws_alike),
    bad("LENGTH and --bits with -W", {"-W", "--bits=64", "6"}, "LENGTH '6' and '--bits' cannot be given together"),
    bad("--bits 0 with -W", {"-W", "--bits=0"}, "BITS '0' for '--bits' is out of range: 1 to 4096"),
    bad("--bits one past its most with -W", {"-W", "--bits=4097"},
        "BITS '4097' for '--bits' is out of range: 1 to 4096"),
    bad("--bits not digits with -W", {"-W", "--bits=-1"}, "invalid BITS '-1' for '--bits': decimal digits only"),
    bad("-W still needs LENGTH", {"-W", "-n", "2"}, "missing LENGTH"),
};

// GoogleTest finds this function through the namespace of its argument and calls it to describe a
// failing row, so it must stay in the same namespace as ArgumentCase. Without it the report would
// show the bytes of the struct instead of the row's name.
void PrintTo(const ArgumentCase& row, std::ostream* out)
{
    *out << row.name;
}

// Holds no state of its own: the test body builds the sinks, the random bytes and the pool anew
// for each row, so a row can be run alone or in another order with the same result.
class ArgumentTable : public testing::TestWithParam<ArgumentCase> {};

// The reading comes first and the run second. What runs is the request as it was read, while the
// output is judged by the row, so a misread command line shows both as a wrong request and, where
// it matters, as a wrong output. The status and the error text are checked for all rows that get
// that far, before the branches that look at the output of one kind of request.
TEST_P(ArgumentTable, ReadsAndAnswersExactly)
{
    const ArgumentCase& row = GetParam();
    // The program's name stands first, as in main. Unlike main's argv, this array has no null
    // pointer after the last argument, so only the count passed with it tells where it ends.
    std::vector<const char*> argv{"quorvane"};
    argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
    const arguments::Request request = arguments::read_command_line(static_cast<int>(argv.size()), argv.data());
    // An EXPECT and not an ASSERT: after a mismatch the test goes on, and the report also shows
    // what the program answers to the request it read.
    EXPECT_EQ(request, row.request);
    // The limit is on the characters asked for in all, not on the length: the row with length
    // 2147483647 and count 0 comes to 0 characters and is run. The product is taken in long long,
    // where even 2147483647 times itself fits, while an int would overflow.
    if (const auto* read = std::get_if<Passwords>(&request)) {
        // Too large to write here; the built program's tests write such.
        if (static_cast<long long>(read->length) * read->count > 100'000 || read->count < 0) return;
    }
    // A list named is the built program's tests' to read.
    const auto* phrased = std::get_if<arguments::Passphrases>(&row.request);
    // A name that is present but empty counts as named, so the row for --wordlist= stops here too.
    // The rows that ask for the version beside a list go on: their expected request is no
    // passphrase, so `phrased` is null and this test reads no list for them.
    if (phrased != nullptr && phrased->word_list) return;
    // Worked out before the route runs, because both the pool's size and the route need it. With
    // --bits the number of words is settled here and not in the request, which still says 0: the
    // checks below therefore compare with words->words and not with phrased->words.
    const std::optional<app::PassphraseWords> words =
        phrased != nullptr ? std::optional(app::read_passphrase_words(*phrased)) : std::nullopt;

    // The route for scripts over a recording output and the real pool.
    testing_support::StringSink sink;
    // The sink receives only what the buffer delivers, and it is read after the route has
    // returned. Output that the route left behind in the buffer would be missing from it, and the
    // checks of the text would fail.
    testing_support::OwnedBuffer owned_out(sink, output::k_standard_capacity);
    output::BlockOutputBuffer& out = owned_out.buffer;
    testing_support::StringSink errors;
    // Fixed words take the place of the system's random bytes. The stream also records the
    // requests made to it in `calls`, which is how the branches below tell that a request that has
    // nothing to draw did not even fill the pool.
    testing_support::ScriptedByteStream bytes({0x0123456789abcdefULL, 0xfedcba9876543210ULL, 0x8000000000000001ULL,
                                               0x5555555555555555ULL, 0x0f0f0f0f0f0f0f0fULL});
    // Passphrases' pool as their budget sizes it, with room for the
    // words' indices.
    testing_support::OwnedRandom owned_random(bytes, words ? app::script_budget(request, &*words).random_capacity
                                                           : randomness::PooledRandom::k_full_capacity);
    randomness::PooledRandom& random = owned_random.random;
    app::SystemPassHygiene hygiene;
    // The composer is given the pool, the output and the hygiene object, and so is declared after
    // them: locals are destroyed in reverse order, and it goes before the things it was built on.
    composer::BatchedComposer composer(random, out, hygiene);
    // The words go in by address, null for a request that is not for passphrases. The address
    // stays good for the whole call, as `words` lives until the end of the test.
    EXPECT_EQ(app::run_script_route(request, out, errors, composer, words ? &*words : nullptr), row.status);
    // Compared for good rows too, where the expected text is empty: a password that came out right
    // but with a stray message on standard error would fail here.
    EXPECT_EQ(errors.written, row.errors);

    // Asked before the branch that reads words back, since -S prints a line about the passphrases
    // and not words of the list. It is one line even for no words at all, as the row "-W -S 0"
    // holds.
    if (phrased != nullptr && phrased->strength) {
        EXPECT_EQ(std::count(sink.written.begin(), sink.written.end(), '\n'), 1) << sink.written;
        EXPECT_EQ(bytes.calls, std::vector<std::string>{}) << "a strength drew random bytes";
    } else if (phrased != nullptr) {
        // Each line the words drawn with the delimiter between them, read
        // back word by word: no word of the built-in list begins another,
        // so even with no delimiter a line reads one way only.
        const std::set<std::string_view> known = [&] {
            // The set holds views of the list's own bytes and copies none. Its lookup by view is
            // what lets the loop below try a prefix of the line without building a string for it.
            std::set<std::string_view> all;
            for (std::uint32_t i = 0; i < words->list.size(); ++i) all.insert(words->list[i]);
            return all;
        }();
        std::istringstream lines(sink.written);
        int count = 0;
        // An empty line counts as a line. For "-W -n 3 0" the output is three newlines: the loop
        // runs three times, finds no word in any of them, and ends with a count of 3. With -n 0
        // there is no line and the count stays 0.
        for (std::string line; std::getline(lines, line); ++count) {
            std::string_view rest = line;
            std::size_t found = 0;
            while (!rest.empty()) {
                if (found > 0) {
                    // From the second word on the delimiter must come first. substr() gives what
                    // there is when the line is shorter than the delimiter, so a line cut short
                    // fails this comparison, and the removal on the next line stays within the
                    // text. An empty delimiter matches and removes nothing.
                    ASSERT_EQ(rest.substr(0, phrased->delimiter.size()), phrased->delimiter) << line;
                    rest.remove_prefix(phrased->delimiter.size());
                }
                // Tries longer and longer prefixes until one is a word. In "abacus-zoom" the first
                // five sizes match nothing and size 6 gives abacus; once the delimiter "-" is
                // removed, size 4 gives zoom. The first match is the right one only because no
                // word begins another: a list without that property would need another way of
                // reading.
                std::size_t size = 1;
                while (size <= rest.size() && known.count(rest.substr(0, size)) == 0) ++size;
                // The search ends one past the text when no prefix is a word. A delimiter left at
                // the end of a line is caught here as well: `rest` is then empty, the size is 1,
                // and 1 <= 0 fails. As an ASSERT it also leaves the test before the removal below
                // could go past the end.
                ASSERT_LE(size, rest.size()) << "no word of the list at " << rest << " in " << line;
                rest.remove_prefix(size);
                ++found;
            }
            // Compared with the number settled before the run, so with --bits this holds the route
            // to the words that the list's size called for.
            EXPECT_EQ(found, words->words) << line;
        }
        EXPECT_EQ(count, phrased->count);
        // With no words there is nothing to choose, so even the first filling of the pool would be
        // a needless request for random bytes.
        if (words->words == 0) {
            EXPECT_EQ(bytes.calls, std::vector<std::string>{}) << "empty passphrases drew random bytes";
        }
    } else if (const auto* asked = std::get_if<Passwords>(&row.request); asked != nullptr && asked->strength) {
        // One line however many passwords; its figures are tested against a
        // count of the passwords (strength_test.cpp).
        EXPECT_EQ(std::count(sink.written.begin(), sink.written.end(), '\n'), 1) << sink.written;
        // The figures follow from the request alone, so no password may be drawn to make them.
        EXPECT_EQ(bytes.calls, std::vector<std::string>{}) << "a strength drew random bytes";
    } else if (asked != nullptr) {
        // A policy's own alphabet goes before the mode, which may be set beside it: "-d -x 09" has
        // the mode digits, but the characters allowed are only 1 to 8. The fixed alphabets are for
        // requests without a policy, and list characters only: how often the mixed mode picks each
        // is not looked at here.
        const std::string alphabet = asked->policy                 ? std::string(asked->policy->alphabet())
                                     : asked->mode == Mode::digits ? "0123456789"
                                     : asked->mode == Mode::letters
                                         ? "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                         : "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
        std::istringstream lines(sink.written);
        int count = 0;
        // Length 0 still makes a line: the row "length 0" expects one empty line, which getline
        // returns once before it stops.
        for (std::string line; std::getline(lines, line); ++count) {
            EXPECT_EQ(line.size(), static_cast<std::size_t>(asked->length)) << line;
            // npos means that no character outside the alphabet was found, which is also the
            // answer for an empty line.
            EXPECT_EQ(line.find_first_not_of(alphabet), std::string::npos) << line;
            if (asked->policy) {
                // The alphabet alone cannot show that a class is missing: under -e a line of
                // lower-case letters only would pass the check above. The policy is therefore
                // asked about the line as a whole.
                EXPECT_TRUE(asked->policy->meets(line.data(), line.size())) << line;
            }
        }
        EXPECT_EQ(count, asked->count);
        // Covers what getline hides, since a last line without its newline is read like any other.
        // For 3 passwords of 16 characters the size must be 3 * 17 = 51 bytes. The length is
        // widened before 1 is added, because 2147483647 + 1 does not fit in an int.
        EXPECT_EQ(sink.written.size(),
                  static_cast<std::size_t>(asked->count) * (static_cast<std::size_t>(asked->length) + 1));
    } else if (std::holds_alternative<arguments::Help>(row.request)) {
        // The whole text and nothing besides, even where the other arguments are bad: in "-qh" the
        // unknown -q must leave no trace, neither here nor in the empty error text checked above.
        EXPECT_EQ(sink.written, arguments::help_text());
    } else if (std::holds_alternative<arguments::Version>(row.request)) {
        EXPECT_EQ(sink.written, arguments::version_text());
    } else {
        // What remains are the rows made by bad(). Nothing may reach standard output, so a script
        // that captures it gets an empty text and not the message in place of a password.
        EXPECT_EQ(sink.written, "");
        EXPECT_EQ(bytes.calls, std::vector<std::string>{}) << "bad arguments drew random bytes";
    }
}

// Makes one test out of each row, so that a failure names the row and the other rows still run.
INSTANTIATE_TEST_SUITE_P(CommandLine, ArgumentTable, testing::ValuesIn(k_cases),
                         [](const testing::TestParamInfo<ArgumentCase>& row) {
                             // GoogleTest takes letters, digits and underscores in a test's name,
                             // so the rest is replaced: "-n then COUNT" becomes _n_then_COUNT. It
                             // also refuses two tests of one name, so two rows must differ in more
                             // than their punctuation: "-x a" and "-x=a" would clash.
                             std::string name;
                             for (const char* c = row.param.name; *c != '\0'; ++c) {
                                 // isalnum is defined only for the values of an unsigned char and
                                 // EOF, and a plain char may be negative: hence the cast.
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

// Both are ASCII, as every message of the program's is, but for the word
// list's attribution, whose text its licence gives; the version is three
// lines, the second its licence, the third that attribution. (The built
// program's tests hold the version to project()'s and the help's options
// to the manual's.)
TEST(CommandLine, HelpAndVersionAreAscii)
{
    // Kept apart because it has the one character beyond ASCII, written as two bytes. The space
    // after \xA9 also ends that escape: a hexadecimal digit standing there would be read as part
    // of it.
    const std::string_view attribution =
        "EFF Large Wordlist, \xC2\xA9 2016 Electronic Frontier Foundation, https://www.eff.org/dice, CC BY 3.0 US, "
        "http://creativecommons.org/licenses/by/3.0/us/, dice numbers removed\n";
    std::string_view version = arguments::version_text();
    // An ASSERT, since the next lines rest on it: the sizes are unsigned, so for a shorter version
    // text the difference would wrap round to a huge position, and substr() would throw.
    ASSERT_GT(version.size(), attribution.size());
    EXPECT_EQ(version.substr(version.size() - attribution.size()), attribution);
    // Shortens only this view, not the program's text. The loop below then sees the version
    // without its attribution, and the count of newlines further down is 2 and not 3.
    version.remove_suffix(attribution.size());
    for (std::string_view text : {arguments::help_text(), version}) {
        // The lower limit catches bytes beyond ASCII where char is signed and they are negative,
        // the upper one where it is unsigned. The newline is the only control character let
        // through, so a tab fails. The cast makes a failure print the byte's number.
        for (char c : text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << static_cast<int>(c);
        EXPECT_EQ(text.back(), '\n');
    }
    // "Usage: quorvane " is 16 characters, its last space included: the two must change together.
    EXPECT_EQ(arguments::help_text().substr(0, 16), "Usage: quorvane ");
    // The newlines of the version's line and of the licence's. The attribution's own went with the
    // suffix removed above.
    EXPECT_EQ(std::count(version.begin(), version.end(), '\n'), 2);
    EXPECT_NE(version.find("License: "), std::string_view::npos);
}

} // namespace
