#include "app/pass_hygiene.h"
#include "app/script.h"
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
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using arguments::Passwords;
using composer::Mode;
using failure::ExitStatus;

const std::string k_try = "\nTry 'quorvane --help' for more information.\n";

struct ArgumentCase {
    const char* name;
    std::vector<const char*> arguments;
    // Good forms: the passwords asked for; help and version: their text.
    arguments::Request request;
    ExitStatus status;
    // Exactly what reaches standard error.
    std::string errors;
};

// Bad arguments: the problem reported, then the line pointing to --help.
ArgumentCase bad(const char* name, std::vector<const char*> arguments, const std::string& problem)
{
    return {name, std::move(arguments), arguments::UsageError{problem}, ExitStatus::usage,
            "quorvane: " + problem + k_try};
}

using composer::CharacterClass;
using composer::class_bit;
constexpr composer::ClassSet k_l = class_bit(CharacterClass::lower);
constexpr composer::ClassSet k_u = class_bit(CharacterClass::upper);
constexpr composer::ClassSet k_d = class_bit(CharacterClass::digit);
constexpr composer::ClassSet k_s = class_bit(CharacterClass::symbol);
constexpr composer::ClassSet k_lud = k_l | k_u | k_d;

// Passwords drawn uniformly over a policy; `mode` is what -d or -l chose,
// which a policy leaves unused.
Passwords policy(int length, int count, composer::ClassSet classes, std::string_view excluded, bool each_class,
                 std::string_view symbols = composer::k_symbols, Mode mode = Mode::mixed)
{
    Passwords asked{mode, length, count};
    asked.policy = composer::Policy(classes, symbols, excluded, each_class);
    return asked;
}

Passwords strength(Passwords asked)
{
    asked.strength = true;
    return asked;
}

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
};

void PrintTo(const ArgumentCase& row, std::ostream* out)
{
    *out << row.name;
}

class ArgumentTable : public testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentTable, ReadsAndAnswersExactly)
{
    const ArgumentCase& row = GetParam();
    std::vector<const char*> argv{"quorvane"};
    argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
    const arguments::Request request = arguments::read_command_line(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(request, row.request);
    if (const auto* read = std::get_if<Passwords>(&request)) {
        // Too large to write here; the built program's tests write such.
        if (static_cast<long long>(read->length) * read->count > 100'000 || read->count < 0) return;
    }

    // The route for scripts over a recording output and the real pool.
    testing_support::StringSink sink;
    testing_support::OwnedBuffer owned_out(sink, output::k_standard_capacity);
    output::BlockOutputBuffer& out = owned_out.buffer;
    testing_support::StringSink errors;
    testing_support::ScriptedByteStream bytes({0x0123456789abcdefULL, 0xfedcba9876543210ULL, 0x8000000000000001ULL,
                                               0x5555555555555555ULL, 0x0f0f0f0f0f0f0f0fULL});
    testing_support::OwnedRandom owned_random(bytes);
    randomness::PooledRandom& random = owned_random.random;
    app::SystemPassHygiene hygiene;
    composer::BatchedComposer composer(random, out, hygiene);
    EXPECT_EQ(app::run_script_route(request, out, errors, composer), row.status);
    EXPECT_EQ(errors.written, row.errors);

    if (const auto* asked = std::get_if<Passwords>(&row.request); asked != nullptr && asked->strength) {
        // One line however many passwords; its figures are tested against a
        // count of the passwords (strength_test.cpp).
        EXPECT_EQ(std::count(sink.written.begin(), sink.written.end(), '\n'), 1) << sink.written;
        EXPECT_EQ(bytes.calls, std::vector<std::string>{}) << "a strength drew random bytes";
    } else if (asked != nullptr) {
        const std::string alphabet = asked->policy                 ? std::string(asked->policy->alphabet())
                                     : asked->mode == Mode::digits ? "0123456789"
                                     : asked->mode == Mode::letters
                                         ? "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                         : "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
        std::istringstream lines(sink.written);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count) {
            EXPECT_EQ(line.size(), static_cast<std::size_t>(asked->length)) << line;
            EXPECT_EQ(line.find_first_not_of(alphabet), std::string::npos) << line;
            if (asked->policy) {
                EXPECT_TRUE(asked->policy->meets(line.data(), line.size())) << line;
            }
        }
        EXPECT_EQ(count, asked->count);
        EXPECT_EQ(sink.written.size(),
                  static_cast<std::size_t>(asked->count) * (static_cast<std::size_t>(asked->length) + 1));
    } else if (std::holds_alternative<arguments::Help>(row.request)) {
        EXPECT_EQ(sink.written, arguments::help_text());
    } else if (std::holds_alternative<arguments::Version>(row.request)) {
        EXPECT_EQ(sink.written, arguments::version_text());
    } else {
        EXPECT_EQ(sink.written, "");
        EXPECT_EQ(bytes.calls, std::vector<std::string>{}) << "bad arguments drew random bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(CommandLine, ArgumentTable, testing::ValuesIn(k_cases),
                         [](const testing::TestParamInfo<ArgumentCase>& row) {
                             std::string name;
                             for (const char* c = row.param.name; *c != '\0'; ++c) {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

// Both are ASCII, as every message of the program's is; the version is two
// lines, the second its licence. (The built program's tests hold the
// version to project()'s and the help's options to the manual's.)
TEST(CommandLine, HelpAndVersionAreAscii)
{
    for (std::string_view text : {arguments::help_text(), arguments::version_text()}) {
        for (char c : text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << static_cast<int>(c);
        EXPECT_EQ(text.back(), '\n');
    }
    EXPECT_EQ(arguments::help_text().substr(0, 16), "Usage: quorvane ");
    EXPECT_EQ(std::count(arguments::version_text().begin(), arguments::version_text().end(), '\n'), 2);
    EXPECT_NE(arguments::version_text().find("License: "), std::string_view::npos);
}

} // namespace
