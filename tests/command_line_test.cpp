#include "app/script.h"
#include "arguments/command_line.h"
#include "arguments/usage_texts.h"
#include "composer/batched_composer.h"
#include "failure/failure.h"
#include "randomness/pooled_random.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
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

arguments::Request usage(const std::string& problem)
{
    return arguments::UsageError{problem};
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
    {"nothing but an option", {"-d"}, usage("missing LENGTH"), ExitStatus::usage, "quorvane: missing LENGTH" + k_try},
    {"-- alone", {"--"}, usage("missing LENGTH"), ExitStatus::usage, "quorvane: missing LENGTH" + k_try},
    {"an empty argument",
     {""},
     usage("invalid LENGTH '': decimal digits only"),
     ExitStatus::usage,
     "quorvane: invalid LENGTH '': decimal digits only" + k_try},
    {"a signed length",
     {"+5"},
     usage("invalid LENGTH '+5': decimal digits only"),
     ExitStatus::usage,
     "quorvane: invalid LENGTH '+5': decimal digits only" + k_try},
    {"a negative length after --",
     {"--", "-5"},
     usage("invalid LENGTH '-5': decimal digits only"),
     ExitStatus::usage,
     "quorvane: invalid LENGTH '-5': decimal digits only" + k_try},
    {"a negative length is an option",
     {"-5"},
     usage("unknown option '-5'"),
     ExitStatus::usage,
     "quorvane: unknown option '-5'" + k_try},
    {"a lone dash",
     {"-"},
     usage("invalid LENGTH '-': decimal digits only"),
     ExitStatus::usage,
     "quorvane: invalid LENGTH '-': decimal digits only" + k_try},
    {"spaces in the length",
     {" 5"},
     usage("invalid LENGTH ' 5': decimal digits only"),
     ExitStatus::usage,
     "quorvane: invalid LENGTH ' 5': decimal digits only" + k_try},
    {"a length with letters",
     {"12a"},
     usage("invalid LENGTH '12a': decimal digits only"),
     ExitStatus::usage,
     "quorvane: invalid LENGTH '12a': decimal digits only" + k_try},
    {"one past the largest length",
     {"2147483648"},
     usage("LENGTH '2147483648' is out of range: at most 2147483647"),
     ExitStatus::usage,
     "quorvane: LENGTH '2147483648' is out of range: at most 2147483647" + k_try},
    {"a length far too large",
     {"000099999999999999999999"},
     usage("LENGTH '000099999999999999999999' is out of range: at most 2147483647"),
     ExitStatus::usage,
     "quorvane: LENGTH '000099999999999999999999' is out of range: at most 2147483647" + k_try},
    {"one past the largest count",
     {"-n", "2147483648", "5"},
     usage("COUNT '2147483648' is out of range: at most 2147483647"),
     ExitStatus::usage,
     "quorvane: COUNT '2147483648' is out of range: at most 2147483647" + k_try},
    {"a negative count",
     {"--count=-1", "5"},
     usage("invalid COUNT '-1': decimal digits only"),
     ExitStatus::usage,
     "quorvane: invalid COUNT '-1': decimal digits only" + k_try},
    {"an empty count",
     {"--count=", "5"},
     usage("invalid COUNT '': decimal digits only"),
     ExitStatus::usage,
     "quorvane: invalid COUNT '': decimal digits only" + k_try},
    {"-n missing its value",
     {"5", "-n"},
     usage("option '-n' needs a value"),
     ExitStatus::usage,
     "quorvane: option '-n' needs a value" + k_try},
    {"--count missing its value",
     {"5", "--count"},
     usage("option '--count' needs a value"),
     ExitStatus::usage,
     "quorvane: option '--count' needs a value" + k_try},
    {"-n takes what follows as its value",
     {"-n", "-d", "5"},
     usage("invalid COUNT '-d': decimal digits only"),
     ExitStatus::usage,
     "quorvane: invalid COUNT '-d': decimal digits only" + k_try},
    {"two different modes",
     {"-d", "5", "--letters"},
     usage("options '-d' and '--letters' choose different modes"),
     ExitStatus::usage,
     "quorvane: options '-d' and '--letters' choose different modes" + k_try},
    {"the default mode named, then another",
     {"-m", "-l", "5"},
     usage("options '-m' and '-l' choose different modes"),
     ExitStatus::usage,
     "quorvane: options '-m' and '-l' choose different modes" + k_try},
    {"an operand too many",
     {"5", "6"},
     usage("extra operand '6'"),
     ExitStatus::usage,
     "quorvane: extra operand '6'" + k_try},
    {"an unknown short option",
     {"-q", "5"},
     usage("unknown option '-q'"),
     ExitStatus::usage,
     "quorvane: unknown option '-q'" + k_try},
    {"an unknown long option, named as typed",
     {"--length=5"},
     usage("unknown option '--length=5'"),
     ExitStatus::usage,
     "quorvane: unknown option '--length=5'" + k_try},
    {"no abbreviations",
     {"--dig", "5"},
     usage("unknown option '--dig'"),
     ExitStatus::usage,
     "quorvane: unknown option '--dig'" + k_try},
    {"a value for an option without one",
     {"--digits=yes", "5"},
     usage("option '--digits' takes no value"),
     ExitStatus::usage,
     "quorvane: option '--digits' takes no value" + k_try},
    {"--help with a value is no help",
     {"--help=me"},
     usage("option '--help' takes no value"),
     ExitStatus::usage,
     "quorvane: option '--help' takes no value" + k_try},
    {"bytes that are not printable ASCII",
     {"5\xE5\xAF\x86\x1B"},
     usage("invalid LENGTH '5\\xE5\\xAF\\x86\\x1B': decimal digits only"),
     ExitStatus::usage,
     "quorvane: invalid LENGTH '5\\xE5\\xAF\\x86\\x1B': decimal digits only" + k_try},
    {"the first problem is the one reported",
     {"abc", "-q", "--", "-y"},
     usage("invalid LENGTH 'abc': decimal digits only"),
     ExitStatus::usage,
     "quorvane: invalid LENGTH 'abc': decimal digits only" + k_try},
};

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
    std::ostringstream errors;
    testing_support::ScriptedByteStream bytes({0x0123456789abcdefULL, 0xfedcba9876543210ULL, 0x8000000000000001ULL,
                                               0x5555555555555555ULL, 0x0f0f0f0f0f0f0f0fULL});
    randomness::PooledRandom random(bytes);
    composer::BatchedComposer composer(random, out);
    EXPECT_EQ(app::run_script_route(request, out, errors, composer), row.status);
    EXPECT_EQ(errors.str(), row.errors);

    if (const auto* asked = std::get_if<Passwords>(&row.request)) {
        const std::string alphabet = asked->mode == Mode::digits ? "0123456789"
                                     : asked->mode == Mode::letters
                                         ? "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                         : "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
        std::istringstream lines(sink.written);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count) {
            EXPECT_EQ(line.size(), static_cast<std::size_t>(asked->length)) << line;
            EXPECT_EQ(line.find_first_not_of(alphabet), std::string::npos) << line;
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
