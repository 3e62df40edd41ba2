#include "composer/batched_composer.h"
#include "composer/class_check.h"
#include "composer/letter_kernel.h"
#include "composer/mixed_kernel.h"
#include "drawing_composer.h"
#include "failure/failure.h"
#include "output/block_output_buffer.h"
#include "randomness/pooled_random.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using composer::Mode;
using testing_support::DeterministicWords;
using testing_support::FullOutput;
using testing_support::ScriptedRandom;

struct ComposeCase {
    const char* name;
    Mode mode;
    std::size_t count;
    std::vector<std::uint32_t> draws;
    std::string expected;
    std::vector<std::uint32_t> expected_bounds;
};

// The draws first, first + 1, ..., last.
std::vector<std::uint32_t> draws_from(std::uint32_t first, std::uint32_t last)
{
    std::vector<std::uint32_t> draws;
    for (std::uint32_t draw = first; draw <= last; ++draw) draws.push_back(draw);
    return draws;
}

class ComposeTable : public testing::TestWithParam<ComposeCase> {};

TEST_P(ComposeTable, WritesExactlyTheDrawnCharacters)
{
    const ComposeCase& row = GetParam();
    ScriptedRandom random(row.draws);
    random.start_pass();
    std::stringbuf out;
    testing_support::compose_drawing_each(row.mode, row.count, random, out);
    EXPECT_EQ(out.str(), row.expected);
    EXPECT_EQ(random.bounds, row.expected_bounds);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ComposeTable,
    testing::Values(
        ComposeCase{"digits_each_draw_one_digit", Mode::digits, 4, {0, 9, 5, 0}, "0950", {10, 10, 10, 10}},
        ComposeCase{"digits_every_draw", Mode::digits, 10, draws_from(0, 9), "0123456789",
                    std::vector<std::uint32_t>(10, 10)},
        ComposeCase{"letters_edges_of_the_table", Mode::letters, 4, {1, 26, 27, 52}, "azAZ", {53, 53, 53, 53}},
        ComposeCase{"letters_every_draw_but_zero", Mode::letters, 52, draws_from(1, 52),
                    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", std::vector<std::uint32_t>(52, 53)},
        ComposeCase{"letters_zero_is_drawn_again", Mode::letters, 2, {0, 2, 0, 0, 51}, "bY", {53, 53, 53, 53, 53}},
        ComposeCase{
            "mixed_coin_first_then_digit_or_letter", Mode::mixed, 3, {0, 7, 1, 1, 1, 52}, "7aZ", {2, 10, 2, 53, 2, 53}},
        ComposeCase{
            "mixed_letter_zero_restarts_with_new_coin", Mode::mixed, 1, {1, 0, 1, 0, 0, 4}, "4", {2, 53, 2, 53, 2, 10}},
        ComposeCase{"zero_length_draws_nothing", Mode::mixed, 0, {}, "", {}}),
    [](const testing::TestParamInfo<ComposeCase>& row) { return std::string(row.param.name); });

TEST(Compose, StopsDrawingAtTheFirstRefusedCharacter)
{
    ScriptedRandom random({1, 2, 3, 4, 5, 6});
    random.start_pass();
    FullOutput buffer(2, FullOutput::Fails::by_refusing);
    EXPECT_THROW(testing_support::compose_drawing_each(Mode::digits, 6, random, buffer), failure::WriteError);
    EXPECT_EQ(buffer.written, "12");
    EXPECT_EQ(random.bounds.size(), 3u) << "one draw for the character that could not be written, none after";
}

TEST(Compose, BatchesStopAtAFailedWrite)
{
    testing_support::ScriptedByteStream bytes({0x0123456789abcdefULL});
    testing_support::OwnedRandom owned_random(bytes);
    randomness::PooledRandom& random = owned_random.random;
    random.start_pass();
    testing_support::StringSink sink(100);
    testing_support::OwnedBuffer owned_buffer(sink, 64);
    output::BlockOutputBuffer& buffer = owned_buffer.buffer;
    EXPECT_THROW(composer::compose_in_batches(Mode::digits, 1000, random, buffer), failure::WriteError);
    EXPECT_EQ(sink.written.size(), 64u) << "the first block went out, the second could not";
    EXPECT_LT(bytes.bytes_read, 256u) << "drawing went on after the write failed";
}

// Words that give many letter draws of 0, so that redraws and new coins
// happen often, mixed with words from the tests' deterministic sequence.
std::vector<std::uint64_t> words_with_many_letter_zeros()
{
    std::vector<std::uint64_t> words;
    DeterministicWords sequence;
    for (int i = 0; i < 4099; ++i) {
        const std::uint64_t word = sequence.next();
        words.push_back(i % 3 == 0 ? word >> 9 : word); // small words give letter draws of 0
    }
    return words;
}

// The batched route must write exactly what drawing each value in turn
// writes, from the same bytes: the same draws, in the same order, across
// many buffer boundaries, whatever the pool's capacity (a run's request
// sizes it, but a small one must still serve any length).
TEST(Compose, BatchesWriteWhatDrawingEachWrites)
{
    using randomness::PooledRandom;
    const std::vector<std::uint64_t> words = words_with_many_letter_zeros();
    for (const PooledRandom::Capacity capacity :
         {PooledRandom::k_full_capacity, PooledRandom::capacity_for(1, false), PooledRandom::capacity_for(1000, false)})
        for (Mode mode : {Mode::digits, Mode::letters, Mode::mixed}) {
            for (std::size_t length : {1, 7, 1000, 300000}) {
                testing_support::ScriptedByteStream batched_bytes(words), drawn_bytes(words);
                testing_support::OwnedRandom owned_batched_random(batched_bytes, capacity),
                    owned_drawn_random(drawn_bytes, capacity);
                randomness::PooledRandom& batched_random = owned_batched_random.random;
                randomness::PooledRandom& drawn_random = owned_drawn_random.random;
                batched_random.start_pass();
                drawn_random.start_pass();

                testing_support::StringSink sink;
                testing_support::OwnedBuffer owned_buffer(sink, 61);
                output::BlockOutputBuffer& buffer = owned_buffer.buffer;
                composer::compose_in_batches(mode, length, batched_random, buffer);
                buffer.flush();
                std::stringbuf drawn;
                testing_support::PooledDraws drawn_draws(drawn_random);
                testing_support::compose_drawing_each(mode, length, drawn_draws, drawn);

                const std::string& batched = sink.written;
                const std::string each = drawn.str();
                ASSERT_EQ(batched.size(), length);
                const auto difference = std::mismatch(batched.begin(), batched.end(), each.begin(), each.end());
                EXPECT_EQ(difference.first, batched.end())
                    << "mode " << static_cast<int>(mode) << ", length " << length << ": first difference at "
                    << difference.first - batched.begin();
                EXPECT_EQ(batched_bytes.calls, drawn_bytes.calls) << "the routes took different bytes";
            }
        }
}

// A policy of three characters, one digit and two letters, as -c ld with
// the rest excluded gives it.
composer::Policy one_digit_two_letters(bool each_class)
{
    return composer::Policy(composer::class_bit(composer::CharacterClass::lower) |
                                composer::class_bit(composer::CharacterClass::digit),
                            composer::k_symbols, "cdefghijklmnopqrstuvwxyz023456789", each_class);
}

// Each character is one draw below the alphabet's size; with every class
// required, every password of the call is drawn, then each that misses one
// is drawn again whole, never patched: the characters written are exactly
// those of each password's first attempt that meets the policy.
TEST(ComposePolicy, DrawsEachCharacterAndRejectsWholePasswords)
{
    struct Row {
        const char* name;
        bool each_class;
        std::size_t length, lines;
        std::vector<std::uint32_t> draws;
        std::string expected;
    };
    for (const Row& row : {
             Row{"uniform, no check", false, 4, 1, {0, 1, 2, 2}, "1abb"},
             Row{"a password without a digit drawn again", true, 3, 1, {1, 2, 1, 0, 1, 2}, "1ab"},
             Row{"twice rejected, then met at its last character", true, 2, 1, {1, 1, 0, 0, 2, 0}, "b1"},
             Row{"both lines drawn, then each checked in turn", true, 2, 2, {0, 0, 0, 1, 2, 2, 2, 0}, "b11a"},
             Row{"met at once", true, 4, 1, {0, 0, 0, 1}, "111a"},
         }) {
        SCOPED_TRACE(row.name);
        ScriptedRandom random(row.draws);
        random.start_pass();
        std::stringbuf out;
        testing_support::compose_drawing_each(one_digit_two_letters(row.each_class), row.length, row.lines, random,
                                              out);
        EXPECT_EQ(out.str(), row.expected);
        EXPECT_EQ(random.bounds, std::vector<std::uint32_t>(row.draws.size(), 3));
    }
}

// The batched route writes what drawing each character writes, from the
// same bytes, for every size of alphabet the tests' policies give, across
// buffer boundaries, and with whole passwords drawn again.
TEST(ComposePolicy, BatchesWriteWhatDrawingEachWrites)
{
    using composer::CharacterClass;
    using composer::class_bit;
    const composer::ClassSet all = class_bit(CharacterClass::lower) | class_bit(CharacterClass::upper) |
                                   class_bit(CharacterClass::digit) | class_bit(CharacterClass::symbol);
    const std::vector<composer::Policy> policies = {
        composer::Policy(class_bit(CharacterClass::digit), composer::k_symbols, "23456789", false), // 2
        one_digit_two_letters(false),                                                               // 3
        composer::Policy(class_bit(CharacterClass::digit), composer::k_symbols, "", false),         // 10
        composer::Policy(all, composer::k_symbols, composer::k_look_alikes, false),                 // 87
        composer::Policy(all, composer::k_symbols, "", false),                                      // 94
    };
    const std::vector<std::uint64_t> words = words_with_many_letter_zeros();
    // The smallest pool a policy's run gets, and the full one.
    const randomness::PooledRandom::Capacity small = randomness::PooledRandom::capacity_for(1, true);
    const auto run = [&](const composer::Policy& policy, std::size_t length, std::size_t lines, std::size_t capacity,
                         randomness::PooledRandom::Capacity pool = randomness::PooledRandom::k_full_capacity) {
        SCOPED_TRACE(std::string(policy.alphabet()) + ", length " + std::to_string(length) + ", pool " +
                     std::to_string(pool.pool_bytes));
        testing_support::ScriptedByteStream batched_bytes(words), drawn_bytes(words);
        testing_support::OwnedRandom owned_batched_random(batched_bytes, pool), owned_drawn_random(drawn_bytes, pool);
        randomness::PooledRandom& batched_random = owned_batched_random.random;
        randomness::PooledRandom& drawn_random = owned_drawn_random.random;
        batched_random.start_pass();
        drawn_random.start_pass();
        testing_support::StringSink sink;
        testing_support::OwnedBuffer owned_buffer(sink, capacity);
        composer::compose_in_batches(policy, length, lines, batched_random, owned_buffer.buffer);
        owned_buffer.buffer.flush();
        std::stringbuf drawn;
        testing_support::PooledDraws drawn_draws(drawn_random);
        testing_support::compose_drawing_each(policy, length, lines, drawn_draws, drawn);
        ASSERT_EQ(sink.written.size(), length * lines);
        const std::string each = drawn.str();
        const auto difference = std::mismatch(sink.written.begin(), sink.written.end(), each.begin(), each.end());
        EXPECT_EQ(difference.first, sink.written.end())
            << "first difference at " << difference.first - sink.written.begin();
        EXPECT_EQ(batched_bytes.calls, drawn_bytes.calls) << "the routes took different bytes";
    };
    for (const composer::Policy& policy : policies) {
        for (const std::size_t length : {1, 7, 1000, 300000}) {
            run(policy, length, 1, 61);
            run(policy, length, 1, 61, small);
        }
    }
    // With every class required, each password whole in the free space.
    for (const composer::Policy& each :
         {one_digit_two_letters(true), composer::Policy(all, composer::k_symbols, composer::k_look_alikes, true),
          composer::Policy(all, "!", "", true)}) {
        for (const auto& [length, lines] :
             std::vector<std::pair<std::size_t, std::size_t>>{{4, 1000}, {16, 2000}, {5000, 3}}) {
            run(each, length, lines, output::k_standard_capacity);
        }
        // Lengths around the checks' eight and sixteen characters; more
        // misses than are noted before they are drawn again; and the
        // smallest pool, whose queue rarely holds an attempt whole.
        for (const auto& [length, lines] : std::vector<std::pair<std::size_t, std::size_t>>{
                 {7, 500}, {8, 500}, {15, 300}, {17, 300}, {33, 200}, {4, 3000}}) {
            run(each, length, lines, output::k_standard_capacity);
            run(each, length, lines / 10, output::k_standard_capacity, small);
        }
    }
}

// Every compiled kernel is a test of its own; a kernel this
// processor cannot run is skipped, and says so.
class LetterKernels : public testing::TestWithParam<composer::NamedLetterKernel> {};
class MixedKernels : public testing::TestWithParam<composer::NamedMixedKernel> {};

// The kernel against the reference route, over draws with many 0s, for
// counts around the group of sixteen. The draws and the output are exactly
// as long as the batch, so that a read or a write past them is caught
// under AddressSanitizer.
TEST_P(LetterKernels, WriteWhatTheReferenceWrites)
{
    const composer::NamedLetterKernel& kernel = GetParam();
    if (!kernel.runs_here) GTEST_SKIP() << "this processor cannot run the " << kernel.name << " kernel";
    DeterministicWords words(0x13198a2e03707344ULL);
    for (std::uint32_t attempts : {0u, 1u, 7u, 8u, 15u, 16u, 17u, 31u, 32u, 33u, 1000u}) {
        // One draw in 6 is 0, so most groups hold one, some several.
        std::vector<std::uint8_t> letters(attempts);
        for (auto& letter : letters) letter = static_cast<std::uint8_t>(words.below(6) == 0 ? 0 : words.below(53));
        std::vector<char> out(attempts);
        const char* const end = kernel.write(letters.data(), attempts, out.data());
        const std::string written(out.data(), static_cast<std::size_t>(end - out.data()));

        const std::vector<std::uint32_t> draws(letters.begin(), letters.end());
        ScriptedRandom random(draws);
        random.start_pass();
        std::stringbuf reference;
        testing_support::compose_drawing_each(Mode::letters, written.size(), random, reference);
        ASSERT_EQ(written, reference.str()) << attempts;
        // The reference stops at its last letter: only 0s may remain.
        EXPECT_TRUE(std::all_of(draws.begin() + static_cast<long>(random.bounds.size()), draws.end(),
                                [](std::uint32_t draw) { return draw == 0; }))
            << attempts;
    }
}

// The kernel against the reference route: the batch's coins and draws,
// scripted in the order the reference draws them, must give the same
// characters and take the same draws, from every coin offset within a word
// and with letter draws of 0. The coin words, the draws and the output are
// exactly as long as the batch needs, as in the letters' test.
TEST_P(MixedKernels, WriteWhatTheReferenceWrites)
{
    const composer::NamedMixedKernel& kernel = GetParam();
    if (!kernel.runs_here) GTEST_SKIP() << "this processor cannot run the " << kernel.name << " kernel";
    DeterministicWords words(0x243f6a8885a308d3ULL);
    for (unsigned first_coin : {0u, 1u, 7u, 56u, 57u, 63u, 64u, 100u}) {
        for (std::uint32_t attempts : {0u, 1u, 7u, 8u, 9u, 63u, 64u, 65u, 1000u}) {
            std::vector<std::uint64_t> coin_words((first_coin + attempts + 63) / 64);
            for (auto& word : coin_words) word = words.next();
            std::vector<std::uint8_t> digits(attempts), letters(attempts);
            for (auto& digit : digits) digit = static_cast<std::uint8_t>(words.below(10));
            // One letter draw in 20 is 0, so many groups of eight hold one.
            for (auto& letter : letters) letter = static_cast<std::uint8_t>(words.below(20) == 0 ? 0 : words.below(53));

            std::vector<char> out(attempts);
            const composer::MixedBatch batch =
                kernel.write(coin_words.data(), first_coin, digits.data(), letters.data(), attempts, out.data());
            const std::string written(out.data(), static_cast<std::size_t>(batch.next - out.data()));

            // The same attempts as the reference draws them.
            std::vector<std::uint32_t> draws;
            std::size_t digit = 0, letter = 0;
            for (std::uint32_t i = 0; i < attempts; ++i) {
                const unsigned coin_index = first_coin + i;
                const std::uint32_t coin = (coin_words[coin_index / 64] >> (63 - coin_index % 64)) & 1;
                draws.push_back(coin);
                draws.push_back(coin != 0 ? letters[letter++] : digits[digit++]);
            }
            ScriptedRandom random(draws);
            random.start_pass();
            std::stringbuf reference;
            // The reference stops once it has the characters; trailing
            // letter draws of 0 are attempts it has not made yet.
            testing_support::compose_drawing_each(Mode::mixed, written.size(), random, reference);
            std::size_t trailing_zeros = 0;
            for (std::size_t at = draws.size(); at >= 2 && draws[at - 2] == 1 && draws[at - 1] == 0; at -= 2) {
                ++trailing_zeros;
            }
            ASSERT_EQ(written, reference.str()) << first_coin << " " << attempts;
            EXPECT_EQ(random.bounds.size() + 2 * trailing_zeros, draws.size()) << first_coin << " " << attempts;
            EXPECT_EQ(batch.letters_taken, letter) << first_coin << " " << attempts;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Compiled, LetterKernels, testing::ValuesIn(composer::letter_kernels()),
                         [](const testing::TestParamInfo<composer::NamedLetterKernel>& row) {
                             return std::string(row.param.name);
                         });
INSTANTIATE_TEST_SUITE_P(Compiled, MixedKernels, testing::ValuesIn(composer::mixed_kernels()),
                         [](const testing::TestParamInfo<composer::NamedMixedKernel>& row) {
                             return std::string(row.param.name);
                         });

// The program's kernel is listed first. Every build has the scalar kernel,
// each kernel is listed once, and the scalar kernel is the program's only
// where no other kernel runs here: a vectorised kernel this processor runs is
// never passed over.
template <class Kernel>
void expect_the_fastest_first(const std::vector<composer::NamedKernel<Kernel>>& kernels)
{
    ASSERT_FALSE(kernels.empty());
    std::set<std::string> names;
    for (const auto& kernel : kernels) EXPECT_TRUE(names.insert(kernel.name).second) << kernel.name << " twice";
    EXPECT_EQ(names.count("scalar"), 1u);
    if (std::string(kernels.front().name) == "scalar") {
        for (const auto& kernel : kernels) {
            EXPECT_TRUE(kernel.write == kernels.front().write || !kernel.runs_here)
                << "the " << kernel.name << " kernel runs here, but the program takes the scalar one";
        }
    }
}

TEST(LetterKernels, TheProgramTakesTheFastestFormThatRunsHere)
{
    expect_the_fastest_first(composer::letter_kernels());
}

TEST(MixedKernels, TheProgramTakesTheFastestFormThatRunsHere)
{
    expect_the_fastest_first(composer::mixed_kernels());
}

TEST(ClassChecks, TheProgramTakesTheFastestFormThatRunsHere)
{
    expect_the_fastest_first(composer::class_checks());
}

class ClassChecks : public testing::TestWithParam<composer::NamedClassCheck> {};

// The passwords that miss a required class, read character by character.
std::uint32_t misses_by_character(const composer::Policy& policy, const char* passwords, std::size_t length,
                                  std::size_t count)
{
    std::uint32_t missed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        unsigned seen = 0;
        for (std::size_t at = 0; at < length; ++at) {
            composer::CharacterClass kind{};
            if (composer::class_of(passwords[i * length + at], kind)) seen |= composer::class_bit(kind);
        }
        if ((seen & policy.required()) != policy.required()) missed |= std::uint32_t{1} << i;
    }
    return missed;
}

// The check against the character-by-character reading, over passwords
// made of the first and last characters of some classes (and the
// characters just outside the letters and digits, symbols all) with one
// character of another class alone at the start, the end, or either side
// of the eighth and sixteenth: every class missing in turn, at lengths
// around the eight and sixteen characters a step reads, in groups of one
// to sixteen. Each group lies in storage of exactly its size, so that a
// read past it is caught under AddressSanitizer.
TEST_P(ClassChecks, FindTheMissesEachCharacterShows)
{
    const composer::NamedClassCheck& check = GetParam();
    if (!check.runs_here) GTEST_SKIP() << "this processor does not run the " << check.name << " check";
    using composer::CharacterClass;
    using composer::class_bit;
    const composer::ClassSet all = class_bit(CharacterClass::lower) | class_bit(CharacterClass::upper) |
                                   class_bit(CharacterClass::digit) | class_bit(CharacterClass::symbol);
    const std::vector<composer::Policy> policies = {
        composer::Policy(all, composer::k_symbols, "", true),
        composer::Policy(class_bit(CharacterClass::lower) | class_bit(CharacterClass::digit), composer::k_symbols, "",
                         true),
        composer::Policy(class_bit(CharacterClass::symbol) | class_bit(CharacterClass::upper), composer::k_symbols, "",
                         true),
        composer::Policy(all, composer::k_symbols, "", false),
    };
    const std::string edges[composer::k_class_count] = {"az", "AZ", "09", "!/:@[`{~"};
    for (const std::size_t length : {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 23, 31, 32, 33, 48, 49, 64}) {
        std::vector<std::string> passwords;
        for (unsigned classes = 0; classes < 16; ++classes) {
            std::string filler;
            for (std::size_t c = 0; c < composer::k_class_count; ++c) {
                if ((classes >> c & 1u) != 0) filler += edges[c];
            }
            for (std::size_t alone = 0; alone < composer::k_class_count; ++alone) {
                for (const std::size_t spot :
                     {std::size_t{0}, length - 1, std::size_t{7}, std::size_t{8}, std::size_t{15}, std::size_t{16}}) {
                    if (length == 0 || spot >= length) continue;
                    std::string password;
                    for (std::size_t at = 0; at < length; ++at) {
                        const std::string& from = filler.empty() ? edges[alone] : filler;
                        password += from[(at + passwords.size()) % from.size()];
                    }
                    password[spot] = edges[alone][(spot + classes) % edges[alone].size()];
                    passwords.push_back(password);
                }
            }
        }
        if (length == 0) passwords.assign(16, "");
        for (const composer::Policy& policy : policies) {
            for (std::size_t first = 0, count = 1; first < passwords.size(); first += count, count = count % 16 + 1) {
                count = std::min(count, passwords.size() - first);
                std::vector<char> group;
                for (std::size_t i = first; i < first + count; ++i) {
                    group.insert(group.end(), passwords[i].begin(), passwords[i].end());
                }
                const char* const data = group.empty() ? "" : group.data();
                EXPECT_EQ(check.write(policy, data, length, count), misses_by_character(policy, data, length, count))
                    << "length " << length << ", " << count << " from " << passwords[first] << ", policy "
                    << policy.alphabet();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Compiled, ClassChecks, testing::ValuesIn(composer::class_checks()),
                         [](const testing::TestParamInfo<composer::NamedClassCheck>& row) {
                             return std::string(row.param.name);
                         });

} // namespace
