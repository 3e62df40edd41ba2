#include "app/pass_hygiene.h"
#include "app/script.h"
#include "arguments/command_line.h"
#include "composer/batched_composer.h"
#include "composer/policy.h"
#include "composer/strength.h"
#include "composer/strength_arithmetic.h"
#include "randomness/pooled_random.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::ScriptedByteStream;

// The class of a character as a person names it, worked out here and not
// by the program: 0 lower case, 1 upper case, 2 digit, 3 punctuation.
int kind_of(char c)
{
    if (c >= 'a' && c <= 'z') return 0;
    if (c >= 'A' && c <= 'Z') return 1;
    if (c >= '0' && c <= '9') return 2;
    return 3;
}

// How many passwords of `length` over `alphabet` hold a character of every
// class in `required` (bits by kind_of), counted one by one.
std::uint64_t count_by_hand(const std::string& alphabet, unsigned required, std::size_t length)
{
    std::vector<std::size_t> digits(length, 0);
    std::uint64_t count = 0;
    for (;;) {
        unsigned seen = 0;
        for (const std::size_t d : digits) seen |= 1u << kind_of(alphabet[d]);
        if ((seen & required) == required) ++count;
        std::size_t at = 0;
        while (at < length && ++digits[at] == alphabet.size()) digits[at++] = 0;
        if (at == length) return count;
    }
}

// floor(100 x + 1e-6) / 100, as the program must print it.
std::string printed(double bits)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::floor(100 * bits + 1e-6) / 100);
    return text;
}

// What the route for scripts writes for the arguments, run in the process,
// and what the byte stream saw: a strength takes no key.
struct Asked {
    arguments::Request request;
    std::string written;
    std::string errors;
    std::vector<std::string> byte_calls;
};

Asked ask(const std::vector<const char*>& args)
{
    std::vector<const char*> argv = {"quorvane"};
    argv.insert(argv.end(), args.begin(), args.end());
    Asked asked{arguments::read_command_line(static_cast<int>(argv.size()), argv.data()), {}, {}, {}};
    testing_support::StringSink sink;
    testing_support::OwnedBuffer owned(sink, output::k_standard_capacity);
    ScriptedByteStream bytes({0x0123456789abcdefULL});
    testing_support::OwnedRandom owned_random(bytes);
    randomness::PooledRandom& random = owned_random.random;
    app::SystemPassHygiene hygiene;
    composer::BatchedComposer composer(random, owned.buffer, hygiene);
    testing_support::StringSink errors;
    app::run_script_route(asked.request, owned.buffer, errors, composer);
    asked.written = sink.written;
    asked.errors = errors.written;
    asked.byte_calls = bytes.calls;
    return asked;
}

struct StrengthCase {
    const char* name;
    std::vector<const char*> arguments; // -S and LENGTH (or --bits) included
    // The allowed characters, written out by hand, and the classes that
    // must appear (bits by kind_of).
    std::string alphabet;
    unsigned required;
    // LENGTH, or for --bits the bits asked for (and LENGTH is found here).
    std::size_t length;
    int bits;
};

const std::vector<StrengthCase> k_strength_cases = {
    // Each class alone, and all four.
    {"digits", {"-c", "d", "-S", "6"}, "0123456789", 0, 6, 0},
    {"lower case cut to two", {"-c", "l", "-x", "cdefghijklmnopqrstuvwxyz", "-S", "5"}, "ab", 0, 5, 0},
    {"upper case cut to three", {"-c", "u", "-x", "DEFGHIJKLMNOPQRSTUVWXYZ", "-S", "6"}, "ABC", 0, 6, 0},
    {"four symbols", {"-c", "s", "--symbols=!#$~", "-S", "4"}, "!#$~", 0, 4, 0},
    {"all four, symbols cut",
     {"-c", "suld", "--symbols=?", "-x", "bcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXY0123456", "-S", "5"},
     "789?Za",
     0,
     5,
     0},
    // A class cut to one character, and the same class required.
    {"one digit among letters, required",
     {"-c", "ld", "-e", "-x", "defghijklmnopqrstuvwxyz012345678", "-S", "5"},
     "9abc",
     0b101,
     5,
     0},
    // -B: exactly 0 O o 1 l I | go.
    {"-B leaves eight digits", {"-d", "-B", "-S", "5"}, "23456789", 0, 5, 0},
    {"-B among letters and symbols",
     {"-c", "lus", "-B", "--symbols=|!", "-x", "abcdefghijkmnpqrstuvwyzABCDEFGHJKLMNPQRSTUVWXY", "-S", "4"},
     "!Zx",
     0,
     4,
     0},
    // -e with one to four classes, LENGTH 0, below, at and above the
    // number of classes.
    {"-e one class", {"-e", "-c", "d", "-x", "0123456", "-S", "3"}, "789", 0b100, 3, 0},
    {"-e one class, LENGTH 1", {"-e", "-c", "d", "-x", "01234567", "-S", "1"}, "89", 0b100, 1, 0},
    {"-e two classes at two",
     {"-e", "-c", "ld", "-x", "cdefghijklmnopqrstuvwxyz023456789", "-S", "2"},
     "1ab",
     0b101,
     2,
     0},
    {"-e two classes above",
     {"-e", "-c", "ld", "-x", "cdefghijklmnopqrstuvwxyz023456789", "-S", "6"},
     "1ab",
     0b101,
     6,
     0},
    {"-e three classes at three",
     {"-e", "-c", "lud", "-x", "cdefghijklmnopqrstuvwxyzCDEFGHIJKLMNOPQRSTUVWXYZ0123456", "-S", "3"},
     "789ABab",
     0b111,
     3,
     0},
    {"-e three classes above",
     {"-e", "-c", "dul", "-x", "cdefghijklmnopqrstuvwxyzBCDEFGHIJKLMNOPQRSTUVWXYZ0123456", "-S", "5"},
     "789Aab",
     0b111,
     5,
     0},
    {"-e four classes at four",
     {"-e", "-c", "luds", "--symbols=%&", "-x", "bcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXY012345", "-S", "4"},
     "%&6789Za",
     0b1111,
     4,
     0},
    {"-e four classes above",
     {"-e", "-c", "luds", "--symbols=%&", "-x", "bcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXY012345", "-S", "6"},
     "%&6789Za",
     0b1111,
     6,
     0},
    {"LENGTH 0", {"-c", "d", "-x", "01", "-S", "0"}, "23456789", 0, 0, 0},
    {"-e two classes, one cut to a letter",
     {"-e", "-c", "ud", "-x", "BCDEFGHIJKLMNOPQRSTUVWXYZ0123", "-S", "3"},
     "456789A",
     0b110,
     3,
     0},
    // --bits: the shortest LENGTH whose strength reaches the bits.
    {"--bits uniform", {"-c", "ld", "-x", "cdefghijklmnopqrstuvwxyz023456789", "-S", "--bits=7"}, "1ab", 0, 0, 7},
    {"--bits with -e",
     {"-c", "ld", "-x", "cdefghijklmnopqrstuvwxyz023456789", "-e", "-S", "--bits=6"},
     "1ab",
     0b101,
     0,
     6},
    {"--bits reached exactly", {"-d", "-B", "-S", "--bits=9"}, "23456789", 0, 0, 9},
};

void PrintTo(const StrengthCase& row, std::ostream* out)
{
    *out << row.name;
}

class StrengthTable : public testing::TestWithParam<StrengthCase> {};

// -S against a count of every password by hand; --bits against the
// shortest length whose counted strength reaches the bits.
TEST_P(StrengthTable, IsTheCountOfPasswordsThatMeetThePolicy)
{
    const StrengthCase& row = GetParam();
    std::size_t length = row.length;
    if (row.bits > 0) {
        length = 0;
        while (std::floor(100 * std::log2(static_cast<double>(count_by_hand(row.alphabet, row.required, length))) +
                          1e-6) < 100.0 * row.bits) {
            ++length;
        }
    }
    const Asked asked = ask(row.arguments);
    ASSERT_EQ(asked.errors, "");
    const auto* passwords = std::get_if<arguments::Passwords>(&asked.request);
    ASSERT_NE(passwords, nullptr);
    ASSERT_TRUE(passwords->policy);
    EXPECT_EQ(passwords->policy->alphabet(), row.alphabet);
    EXPECT_EQ(static_cast<std::size_t>(passwords->length), length);
    const double counted = std::log2(static_cast<double>(count_by_hand(row.alphabet, row.required, length)));
    EXPECT_EQ(asked.written, printed(counted) + "\n");
    EXPECT_NEAR(composer::policy_strength(*passwords->policy, length), counted, 1e-9);
    EXPECT_TRUE(asked.byte_calls.empty()) << "a strength fetched a key";
}

INSTANTIATE_TEST_SUITE_P(Rows, StrengthTable, testing::ValuesIn(k_strength_cases),
                         [](const testing::TestParamInfo<StrengthCase>& row) {
                             std::string name;
                             for (const char c : std::string(row.param.name)) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// Below the number of required classes no password meets the policy: the
// strength is -infinity, and the command line refuses the LENGTH.
TEST(Strength, BelowTheRequiredClassesNothingMeets)
{
    const std::string alphabet = "%&6789Za";
    const composer::Policy policy(0b1111, "%&", "bcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXY012345", true);
    ASSERT_EQ(policy.alphabet(), alphabet);
    for (std::size_t length = 0; length < 4; ++length) {
        EXPECT_EQ(count_by_hand(alphabet, 0b1111, length), 0u);
        EXPECT_TRUE(std::isinf(composer::policy_strength(policy, length))) << length;
        const std::string text = std::to_string(length);
        EXPECT_TRUE(
            std::holds_alternative<arguments::UsageError>(ask({"-c", "luds", "-e", "-S", text.c_str()}).request));
    }
}

// The mixed mode's characters, from the probabilities of its draws: a coin,
// then a digit (1 in 10) or a letter draw (1 in 53, 0 drawn again from the
// coin). Its strength is LENGTH times their entropy, and --bits takes H
// itself, not the 5.50 printed.
TEST(Strength, MixedModeIsLengthTimesTheEntropyOfItsDraws)
{
    const double again = 0.5 / 53;
    const double digit = 0.5 / 10 / (1 - again);
    const double letter = 0.5 / 53 / (1 - again);
    ASSERT_NEAR(10 * digit + 52 * letter, 1.0, 1e-12);
    const double entropy = -10 * digit * std::log2(digit) - 52 * letter * std::log2(letter);
    EXPECT_EQ(printed(entropy), "5.49");
    EXPECT_EQ(printed(-std::log2(digit)), "4.30"); // the likeliest characters: 4.31 rounded to nearest
    for (const std::size_t length : {0u, 1u, 16u, 24u, 1000u}) {
        const std::string text = std::to_string(length);
        const Asked asked = ask({"-S", text.c_str()});
        EXPECT_EQ(asked.written, printed(static_cast<double>(length) * entropy) + "\n") << length;
        EXPECT_TRUE(asked.byte_calls.empty());
    }
    EXPECT_EQ(ask({"-S", "16"}).written, "87.99\n");
    for (const int bits : {1, 6, 128, 4096}) {
        std::size_t length = 0;
        while (std::floor(100 * (static_cast<double>(length) * entropy) + 1e-6) < 100.0 * bits) ++length;
        const std::string text = "--bits=" + std::to_string(bits);
        const Asked asked = ask({"-m", text.c_str(), "-S", "-n", "3"});
        ASSERT_EQ(asked.errors, "");
        EXPECT_EQ(std::get<arguments::Passwords>(asked.request).length, static_cast<int>(length)) << bits;
        EXPECT_EQ(asked.written, printed(static_cast<double>(length) * entropy) + "\n") << bits;
    }
    // 128 bits: 23 characters carry 126.49, so 24.
    EXPECT_EQ(std::get<arguments::Passwords>(ask({"--bits=128"}).request).length, 24);
}

// The figures the manual and the help quote, each from the program.
TEST(Strength, TheQuotedFigures)
{
    EXPECT_EQ(ask({"-c", "luds", "-e", "-S", "16"}).written, "104.59\n");
    EXPECT_EQ(ask({"-d", "-S", "1"}).written, "3.32\n");
    EXPECT_EQ(ask({"-l", "-S", "1"}).written, "5.70\n");
    EXPECT_EQ(ask({"-c", "luds", "-S", "1"}).written, "6.55\n");
    EXPECT_EQ(ask({"-c", "luds", "-B", "-S", "1"}).written, "6.44\n");
    EXPECT_EQ(ask({"-c", "lud", "-B", "-S", "1"}).written, "5.80\n");
    EXPECT_EQ(ask({"-d", "-B", "-S", "1"}).written, "3.00\n");
    // COUNT changes nothing: one strength, once.
    EXPECT_EQ(ask({"-S", "-n", "5", "-d", "2"}).written, "6.64\n");
    EXPECT_EQ(ask({"-S", "-n", "0", "-d", "2"}).written, "6.64\n");
}

// The look-alikes, and how many characters each set keeps without them.
// The program's own logarithm and power against the C math library's,
// across the ranges a strength meets: every alphabet size, sums of
// inclusion-exclusion from 1 down to the smallest doubles, and the numbers
// either side of the points where the logarithm changes how it splits x.
TEST(StrengthArithmetic, AgreesWithTheMathLibrary)
{
    std::vector<double> xs = {1.0,
                              2.0,
                              0.5,
                              10.0,
                              52.0,
                              105.0,
                              1050.0 / 53.0,
                              94.0,
                              1e-300,
                              1e300,
                              std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::min() / 3,
                              std::numeric_limits<double>::max()};
    for (double edge : {1.0, std::sqrt(2.0), std::sqrt(0.5), 2.0}) {
        xs.push_back(std::nextafter(edge, 0.0));
        xs.push_back(std::nextafter(edge, 4.0));
    }
    for (int size = 2; size <= 94; ++size) xs.push_back(size);
    for (double x = 1e-12; x < 1e12; x *= 1.37) xs.push_back(x);
    for (double x : xs) {
        const double expected = std::log2(x);
        EXPECT_NEAR(composer::binary_logarithm(x), expected, 4e-16 * std::max(1.0, std::fabs(expected))) << x;
    }
    EXPECT_EQ(composer::binary_logarithm(0.0), -std::numeric_limits<double>::infinity());

    for (double x : {0.0, 1.0, 0.5, 1.0 - 1.0 / 94, 1.0 - 10.0 / 94, 1.0 - 52.0 / 62, 1.0 - 84.0 / 94, 0.25}) {
        for (std::size_t n : {0, 1, 2, 3, 7, 16, 100, 1000, 4096, 65535, 1000000}) {
            // In the widest type: some C runtimes' pow of doubles is
            // itself a few thousand units off at these powers.
            const auto expected =
                static_cast<double>(std::pow(static_cast<long double>(x), static_cast<long double>(n)));
            EXPECT_NEAR(composer::integer_power(x, n), expected, 1e-13 * expected) << x << "^" << n;
        }
    }
}

TEST(Policy, LeavesOutExactlyTheLookAlikes)
{
    using composer::CharacterClass;
    using composer::class_bit;
    const composer::ClassSet all = class_bit(CharacterClass::lower) | class_bit(CharacterClass::upper) |
                                   class_bit(CharacterClass::digit) | class_bit(CharacterClass::symbol);
    const composer::Policy luds(all, composer::k_symbols, composer::k_look_alikes, false);
    EXPECT_EQ(luds.alphabet().size(), 87u);
    for (const char c : std::string("0Oo1lI|")) EXPECT_EQ(luds.alphabet().find(c), std::string_view::npos) << c;
    const composer::Policy lud(static_cast<composer::ClassSet>(all & ~class_bit(CharacterClass::symbol)),
                               composer::k_symbols, composer::k_look_alikes, false);
    EXPECT_EQ(lud.alphabet().size(), 56u);
    const composer::Policy digits(class_bit(CharacterClass::digit), composer::k_symbols, composer::k_look_alikes,
                                  false);
    EXPECT_EQ(digits.alphabet(), "23456789");
    const composer::Policy none_left_out(all, composer::k_symbols, " ", false);
    EXPECT_EQ(none_left_out.alphabet().size(), 94u);
}

// A password checked against its classes, with the required ones only;
// eight characters are tested at a time, so a class that appears only in
// the last, short word, or only past the first, counts as much.
TEST(Policy, MeetsOnlyWithEveryRequiredClass)
{
    using composer::CharacterClass;
    using composer::class_bit;
    const composer::ClassSet all = class_bit(CharacterClass::lower) | class_bit(CharacterClass::upper) |
                                   class_bit(CharacterClass::digit) | class_bit(CharacterClass::symbol);
    const composer::Policy every(all, composer::k_symbols, "", true);
    for (const auto& [text, meets] : std::vector<std::pair<std::string, bool>>{
             {"aB3!", true},
             {"aaaaaaaaaaaaaaaaB3!", true},
             {"aaaaaaaaB3!", true},
             {"aB3aaaaaaaaaaaaaa~", true},
             {"aB3aaaaaaaaaaaaaaa", false},
             {"aB3aaaaa", false},
             {"`{@[/:aB3", true},
             {"{|}~`@[aB", false},
             {"zZ09zZ09zZ09zZ09", false},
             {"AAAAAAAAAAAAAAAAa9!", true},
         }) {
        EXPECT_EQ(every.meets(text.data(), text.size()), meets) << text;
    }
    const composer::ClassSet ld = class_bit(CharacterClass::lower) | class_bit(CharacterClass::digit);
    const composer::Policy each(ld, composer::k_symbols, "", true);
    const composer::Policy any(ld, composer::k_symbols, "", false);
    for (const auto& [text, meets] : std::vector<std::pair<std::string, bool>>{
             {"a1", true}, {"aaaa", false}, {"1111", false}, {"aaa9", true}, {"", false}, {"7zzzz", true}}) {
        EXPECT_EQ(each.meets(text.data(), text.size()), meets) << text;
        EXPECT_TRUE(any.meets(text.data(), text.size())) << text;
    }
}

} // namespace
