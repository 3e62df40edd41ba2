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
    EXPECT_NEAR(static_cast<double>(composer::policy_strength(*passwords->policy, length).high), counted, 1e-9);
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
        EXPECT_TRUE(std::isinf(composer::policy_strength(policy, length).high)) << length;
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

// Strengths far past what can be counted by hand, each printed as
// floor(100 x + 10^-6) / 100 of the exact x. The figures were computed once,
// outside the program, with Python's decimal module at 60 significant
// digits: x = LENGTH * log2 N for a uniform draw, LENGTH * H for the mixed
// mode, and LENGTH * log2 N + log2 of the inclusion-exclusion sum for -e.
// The lengths "at the edge" were found from the continued fraction of
// 100 log2 N (or 100 H): there 100 x lies within about 10^-9 of k - 10^-6,
// below it (the hundredth stays) or above it (the next hundredth), where a
// long double alone cannot tell and a double is a hundred thousand times
// too coarse.
struct LargeCase {
    std::vector<const char*> arguments;
    const char* printed;
};

const std::vector<LargeCase> k_large_cases = {
    // The modes, at the largest LENGTH and at the one a double floors wrong.
    {{"-l", "1963488629"}, "11192748566.86"},
    {{"-l", "2147483647"}, "12241601075.41"},
    {{"-d", "1963488629"}, "6522568040.66"},
    {{"-d", "2147483647"}, "7133786260.28"},
    {{"-m", "1963488629"}, "10798779508.12"},
    {{"-m", "2147483647"}, "11810713878.72"},
    // The modes at the edge, below it and above it.
    {{"-l", "197336889"}, "1124907039.90"},
    {{"-l", "1929265547"}, "10997661950.96"},
    {{"-m", "334261936"}, "1838371198.84"},
    {{"-m", "1931025142"}, "10620237074.52"},
    {{"-d", "1920496929"}, "6379752704.58"},
    {{"-d", "145483146"}, "483284550.03"},
    // Policies without -e; two characters and eight give whole bits.
    {{"-c", "luds", "2147483647"}, "14075872371.78"},
    {{"-c", "luds", "834380250"}, "5469019484.71"},
    {{"-c", "lud", "-B", "2147483647"}, "12471199727.44"},
    {{"-c", "s", "--symbols=!#", "2147483647"}, "2147483647.00"},
    {{"-d", "-B", "2147483647"}, "6442450941.00"},
    // -e, up to its largest LENGTH, with classes of one character whose
    // terms of the sum still count.
    {{"-c", "luds", "-e", "65535"}, "429554.98"},
    {{"-c", "ld", "-e", "-x", "012345678", "65535"}, "311611.55"},
    {{"-c", "ld", "-e", "-x", "012345678", "27"}, "127.73"},
    {{"-c", "ld", "-e", "-x", "012345678", "1000"}, "4754.88"},
    {{"-c", "luds", "-e", "-x", "012345678", "1000"}, "6409.39"},
    {{"-c", "lud", "-e", "-B", "4096"}, "23786.92"},
    {{"-c", "luds", "-e", "--symbols=!", "4096"}, "24482.93"},
    {{"-c", "luds", "-e", "--symbols=!", "65535"}, "391721.03"},
};

TEST(Strength, FloorsTheExactFigureAtLargeLengths)
{
    for (const LargeCase& row : k_large_cases) {
        std::vector<const char*> arguments = row.arguments;
        arguments.push_back("-S");
        const Asked asked = ask(arguments);
        EXPECT_EQ(asked.errors, "");
        std::string shown;
        for (const char* argument : row.arguments) shown += std::string(argument) + " ";
        EXPECT_EQ(asked.written, std::string(row.printed) + "\n") << shown;
    }
}

// The program's own logarithm and power against the C math library's in
// long double, across the ranges a strength meets: every alphabet size,
// sums of inclusion-exclusion from 1 down to the smallest long doubles, and
// the numbers either side of the points where the logarithm changes how it
// splits x. The library is good to about a unit in the last place of a
// long double; the wide figures below hold the program to far more.
TEST(StrengthArithmetic, AgreesWithTheMathLibrary)
{
    using composer::wide;
    std::vector<long double> xs = {1.0L,
                                   2.0L,
                                   0.5L,
                                   10.0L,
                                   52.0L,
                                   105.0L,
                                   1050.0L / 53.0L,
                                   94.0L,
                                   1e-300L,
                                   1e300L,
                                   1e-4000L,
                                   std::numeric_limits<long double>::min(),
                                   std::numeric_limits<long double>::denorm_min(),
                                   std::numeric_limits<long double>::min() / 3,
                                   std::numeric_limits<long double>::max()};
    for (long double edge : {1.0L, std::sqrt(2.0L), std::sqrt(0.5L), 2.0L}) {
        xs.push_back(std::nextafter(edge, 0.0L));
        xs.push_back(std::nextafter(edge, 4.0L));
    }
    for (int size = 2; size <= 94; ++size) xs.push_back(size);
    for (long double x = 1e-12L; x < 1e12L; x *= 1.37L) xs.push_back(x);
    for (long double x : xs) {
        const long double expected = std::log2(x);
        const composer::WideNumber found = composer::binary_logarithm(wide(x));
        EXPECT_NEAR(found.high, expected, 0x1p-62L * std::max(1.0L, std::fabs(expected))) << static_cast<double>(x);
    }
    EXPECT_EQ(composer::binary_logarithm(wide(0)).high, -std::numeric_limits<long double>::infinity());

    for (long double x :
         {0.0L, 1.0L, 0.5L, 1.0L - 1.0L / 94, 1.0L - 10.0L / 94, 1.0L - 52.0L / 62, 1.0L - 84.0L / 94, 0.25L}) {
        for (std::size_t n : {0, 1, 2, 3, 7, 16, 100, 1000, 4096, 65535, 1000000}) {
            // Some C runtimes' pow is itself a few thousand units off at
            // these powers.
            const long double expected = std::pow(x, static_cast<long double>(n));
            EXPECT_NEAR(composer::integer_power(wide(x), n).high, expected, 1e-13L * expected)
                << static_cast<double>(x) << "^" << n;
        }
    }
}

// The pairs hold what one long double drops, and the logarithm is good to
// about 118 bits: its expected pairs were computed with Python's decimal
// module at 80 digits and rounded to two long doubles.
TEST(StrengthArithmetic, PairsKeepAboutTwiceTheBits)
{
    using composer::wide;
    using composer::WideNumber;
    const WideNumber tiny = wide(1) + wide(0x1p-100L);
    EXPECT_EQ((tiny - wide(1)).high, 0x1p-100L);
    const WideNumber third = wide(1) / wide(3);
    EXPECT_EQ((third * wide(3) - wide(1)).high, 0) << static_cast<double>((third * wide(3) - wide(1)).high);
    EXPECT_NE(third.low, 0);
    EXPECT_EQ(composer::floor_of({5, -0x1p-80L}), 4);
    EXPECT_EQ(composer::floor_of({5, 0x1p-80L}), 5);
    EXPECT_EQ(composer::floor_of({5, 0}), 5);
    EXPECT_EQ(composer::floor_of({5.5L, -0x1p-80L}), 5);
    EXPECT_EQ(composer::floor_of({-0.5L, 0}), -1);
    EXPECT_EQ(composer::floor_of({-3, 0x1p-80L}), -3);

    const struct {
        WideNumber x;
        WideNumber log2;
    } rows[] = {
        {wide(3), {0xCAE00D1CFDEB43D0p-63L, -0xBFE9DBEBF2E8A45Ep-129L}},
        {wide(94), {0xD1BF311E95D00DE4p-61L, -0x95D8AC4664F23FC7p-126L}},
        {wide(1050) / wide(53), {0x89DD35BA0E9FBB92p-61L, -0x85E38C387F962E5Bp-126L}},
        {wide(4) / wide(9), {-0x95C01A39FBD687A0p-63L, 0xBFE9DBEBF2E8A45Ep-128L}},
        {wide(8), {3, 0}},
        {wide(1), {0, 0}},
    };
    for (const auto& row : rows) {
        const WideNumber found = composer::binary_logarithm(row.x);
        const long double error = (found.high - row.log2.high) + (found.low - row.log2.low);
        EXPECT_LE(std::fabs(error), 0x1p-118L * std::fabs(row.log2.high)) << static_cast<double>(row.log2.high);
    }

    // Terms of the inclusion-exclusion sum, exact as fractions and rounded
    // the same way.
    const struct {
        WideNumber base;
        std::size_t n;
        WideNumber power;
    } powers[] = {
        {wide(93) / wide(94), 1000, {0xBE03801DB7E9F286p-79L, -0xBA2019121A1A0353p-146L}},
        {wide(84) / wide(85), 65535, {0x87FC1E85580647FEp-1182L, 0xD9B2D926920EE536p-1251L}},
        {wide(1) / wide(3), 64, {0xBD05488CA76C9EB4p-165L, -0x8020C0C7A753C8A2p-230L}},
    };
    for (const auto& row : powers) {
        const WideNumber found = composer::integer_power(row.base, row.n);
        const long double error = (found.high - row.power.high) + (found.low - row.power.low);
        EXPECT_LE(std::fabs(error), 0x1p-110L * row.power.high) << row.n;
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
