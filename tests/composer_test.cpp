#include "composer/batched_composer.h"
#include "composer/characters.h"
#include "composer/drawing_composer.h"
#include "menu/menu_choice.h"
#include "composer/letter_batch.h"
#include "composer/mixed_batch.h"
#include "failure/failure.h"
#include "output/block_output_buffer.h"
#include "randomness/pooled_random.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

using composer::Mode;
using testing_support::ScriptedRandom;

struct ComposeCase {
    const char* name;
    Mode mode;
    int length;
    std::vector<std::uint32_t> draws;
    std::string expected;
    std::vector<std::uint32_t> expected_bounds;
};

class ComposeTable : public testing::TestWithParam<ComposeCase> {};

TEST_P(ComposeTable, WritesExactlyTheDrawnCharacters)
{
    const ComposeCase& row = GetParam();
    ScriptedRandom random(row.draws);
    std::stringbuf out;
    composer::compose_drawing_each(row.mode, row.length, random, out);
    EXPECT_EQ(out.str(), row.expected);
    EXPECT_EQ(random.bounds, row.expected_bounds);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ComposeTable,
    testing::Values(
        ComposeCase{"digits_each_draw_one_digit", Mode::digits, 4, {0, 9, 5, 0}, "0950", {10, 10, 10, 10}},
        ComposeCase{"letters_edges_of_the_table", Mode::letters, 4, {1, 26, 27, 52}, "azAZ", {53, 53, 53, 53}},
        ComposeCase{"letters_zero_is_drawn_again", Mode::letters, 2, {0, 2, 0, 0, 51}, "bY", {53, 53, 53, 53, 53}},
        ComposeCase{"mixed_coin_first_then_digit_or_letter",
                    Mode::mixed,
                    3,
                    {0, 7, 1, 1, 1, 52},
                    "7aZ",
                    {2, 10, 2, 53, 2, 53}},
        ComposeCase{"mixed_letter_zero_restarts_with_new_coin",
                    Mode::mixed,
                    1,
                    {1, 0, 1, 0, 0, 4},
                    "4",
                    {2, 53, 2, 53, 2, 10}},
        ComposeCase{"zero_length_draws_nothing", Mode::mixed, 0, {}, "", {}},
        ComposeCase{"negative_length_draws_nothing", Mode::letters, -5, {}, "", {}},
        ComposeCase{"lowest_length_draws_nothing", Mode::digits, std::numeric_limits<int>::min(), {}, "", {}}),
    [](const testing::TestParamInfo<ComposeCase>& info) { return std::string(info.param.name); });

TEST(Compose, CharacterTableMapsEveryDrawToItsCharacter)
{
    std::string digits, letters;
    for (std::uint32_t draw = 0; draw < 10; ++draw) digits += composer::k_characters[draw];
    for (std::uint32_t draw = 1; draw <= 52; ++draw) letters += composer::k_characters[composer::k_letters_at + draw];
    EXPECT_EQ(digits, "0123456789");
    EXPECT_EQ(letters, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(composer::k_characters[composer::k_letters_at], '\0');
    EXPECT_EQ(std::string(composer::k_digits) + std::string(composer::k_letters), digits + letters);
}

TEST(Compose, ModesAreMenuChoicesOneToThree)
{
    EXPECT_EQ(menu::mode_for_choice(1), Mode::digits);
    EXPECT_EQ(menu::mode_for_choice(2), Mode::letters);
    EXPECT_EQ(menu::mode_for_choice(3), Mode::mixed);
    for (int other : {0, 4, 5, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        EXPECT_EQ(menu::mode_for_choice(other), std::nullopt) << other;
    }
}

// Accepts `room` characters, then refuses every one.
class FullBuffer : public std::streambuf {
public:
    explicit FullBuffer(std::size_t room) : m_room(room) {}
    std::string written;

protected:
    int_type overflow(int_type c) override
    {
        if (written.size() == m_room) return traits_type::eof();
        written += traits_type::to_char_type(c);
        return c;
    }

private:
    std::size_t m_room;
};

TEST(Compose, StopsDrawingAtTheFirstRefusedCharacter)
{
    ScriptedRandom random({1, 2, 3, 4, 5, 6});
    FullBuffer buffer(2);
    EXPECT_THROW(composer::compose_drawing_each(Mode::digits, 6, random, buffer), failure::WriteError);
    EXPECT_EQ(buffer.written, "12");
    EXPECT_EQ(random.bounds.size(), 3u) << "one draw for the character that could not be written, none after";
}

TEST(Compose, BatchesStopAtAFailedWrite)
{
    testing_support::ScriptedByteStream bytes({0x0123456789abcdefULL});
    randomness::PooledRandom random(bytes);
    random.start_pass();
    testing_support::StringSink sink(100);
    output::BlockOutputBuffer buffer(sink, 64);
    EXPECT_THROW(composer::compose_in_batches(Mode::digits, 1000, random, buffer), failure::WriteError);
    EXPECT_EQ(sink.written.size(), 64u) << "the first block went out, the second could not";
    EXPECT_LT(bytes.bytes_read, 256u) << "drawing went on after the write failed";
}

// Words that give many letter draws of 0, so that redraws and new coins
// happen often, mixed with words from a fixed pseudo-random sequence.
std::vector<std::uint64_t> words_with_many_letter_zeros()
{
    std::vector<std::uint64_t> words;
    std::uint64_t x = 0x9e3779b97f4a7c15ULL;
    for (int i = 0; i < 4099; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        words.push_back(i % 3 == 0 ? x >> 9 : x); // small words give letter draws of 0
    }
    return words;
}

// The batched route must write exactly what drawing each value in turn
// writes, from the same bytes: the same draws, in the same order, across
// many buffer boundaries.
TEST(Compose, BatchesWriteWhatDrawingEachWrites)
{
    const std::vector<std::uint64_t> words = words_with_many_letter_zeros();
    for (Mode mode : {Mode::digits, Mode::letters, Mode::mixed}) {
        for (int length : {1, 7, 1000, 300000}) {
            testing_support::ScriptedByteStream batched_bytes(words), drawn_bytes(words);
            randomness::PooledRandom batched_random(batched_bytes), drawn_random(drawn_bytes);
            batched_random.start_pass();
            drawn_random.start_pass();

            testing_support::StringSink sink;
            output::BlockOutputBuffer buffer(sink, 61);
            composer::compose_in_batches(mode, length, batched_random, buffer);
            buffer.pubsync();
            std::stringbuf drawn;
            composer::compose_drawing_each(mode, length, drawn_random, drawn);

            const std::string& batched = sink.written;
            const std::string each = drawn.str();
            ASSERT_EQ(batched.size(), static_cast<std::size_t>(length));
            const auto difference = std::mismatch(batched.begin(), batched.end(), each.begin(), each.end());
            EXPECT_EQ(difference.first, batched.end())
                << "mode " << static_cast<int>(mode) << ", length " << length << ": first difference at "
                << difference.first - batched.begin();
            EXPECT_EQ(batched_bytes.calls, drawn_bytes.calls) << "the routes took different bytes";
        }
    }
}

// Each compiled form of the mixed batch against the reference route: the
// batch's coins and draws, scripted in the order the reference draws them,
// must give the same characters and take the same draws, from every coin
// offset within a word and with letter draws of 0.
TEST(MixedBatch, EveryCompiledFormWritesWhatTheReferenceWrites)
{
    std::uint64_t x = 0x243f6a8885a308d3ULL;
    auto next_random = [&x] {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        return x;
    };
    for (const composer::NamedMixedKernel& kernel : composer::mixed_kernels()) {
        if (!kernel.runs_here) {
            std::cout << "[ SKIPPED  ] the " << kernel.name << " form: this processor lacks it\n";
            continue;
        }
        for (unsigned first_coin : {0u, 1u, 7u, 56u, 57u, 63u, 64u, 100u}) {
            for (std::uint32_t attempts : {0u, 1u, 7u, 8u, 9u, 63u, 64u, 65u, 1000u}) {
                std::vector<std::uint64_t> coin_words(40);
                for (auto& word : coin_words) word = next_random();
                std::vector<std::uint8_t> digits(1100), letters(1100);
                for (auto& digit : digits) digit = static_cast<std::uint8_t>(next_random() % 10);
                // One letter draw in 20 is 0, so many groups of eight hold one.
                for (auto& letter : letters) {
                    letter = static_cast<std::uint8_t>(next_random() % 20 == 0 ? 0 : next_random() % 53);
                }

                std::string written(attempts + 16, '\x7f');
                const composer::MixedBatch batch = kernel.write(coin_words.data(), first_coin, digits.data(),
                                                                letters.data(), attempts, written.data());
                written.resize(static_cast<std::size_t>(batch.next - written.data()));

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
                std::stringbuf reference;
                // The reference stops once it has the characters; trailing
                // letter draws of 0 are attempts it has not made yet.
                composer::compose_drawing_each(Mode::mixed, static_cast<int>(written.size()), random, reference);
                std::size_t trailing_zeros = 0;
                for (std::size_t at = draws.size(); at >= 2 && draws[at - 2] == 1 && draws[at - 1] == 0; at -= 2) {
                    ++trailing_zeros;
                }
                ASSERT_EQ(written, reference.str()) << kernel.name << " " << first_coin << " " << attempts;
                EXPECT_EQ(random.bounds.size() + 2 * trailing_zeros, draws.size())
                    << kernel.name << " " << first_coin << " " << attempts;
                EXPECT_EQ(batch.letters_taken, letter) << kernel.name << " " << first_coin << " " << attempts;
            }
        }
    }
}

// Each compiled form of the letters batch against the reference route,
// over draws with many 0s, for counts around the group of sixteen.
TEST(LetterBatch, EveryCompiledFormWritesWhatTheReferenceWrites)
{
    std::uint64_t x = 0x13198a2e03707344ULL;
    auto next_random = [&x] {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        return x;
    };
    for (const composer::NamedLetterKernel& kernel : composer::letter_kernels()) {
        if (!kernel.runs_here) {
            std::cout << "[ SKIPPED  ] the " << kernel.name << " form: this processor lacks it\n";
            continue;
        }
        for (std::uint32_t attempts : {0u, 1u, 7u, 8u, 15u, 16u, 17u, 31u, 32u, 33u, 1000u}) {
            // One draw in 6 is 0, so most groups hold one, some several.
            std::vector<std::uint8_t> letters(attempts + 16);
            for (auto& letter : letters) {
                letter = static_cast<std::uint8_t>(next_random() % 6 == 0 ? 0 : next_random() % 53);
            }
            std::string written(attempts + 16, '\x7f');
            written.resize(static_cast<std::size_t>(kernel.write(letters.data(), attempts, written.data()) -
                                                    written.data()));

            const std::vector<std::uint32_t> draws(letters.begin(), letters.begin() + attempts);
            ScriptedRandom random(draws);
            std::stringbuf reference;
            composer::compose_drawing_each(Mode::letters, static_cast<int>(written.size()), random, reference);
            ASSERT_EQ(written, reference.str()) << kernel.name << " " << attempts;
            // The reference stops at its last letter: only 0s may remain.
            EXPECT_TRUE(std::all_of(draws.begin() + static_cast<long>(random.bounds.size()), draws.end(),
                                    [](std::uint32_t draw) { return draw == 0; }))
                << kernel.name << " " << attempts;
        }
    }
}

TEST(LetterBatch, ProgramUsesTheFastestFormThisProcessorRuns)
{
    const std::vector<composer::NamedLetterKernel> kernels = composer::letter_kernels();
    ASSERT_FALSE(kernels.empty());
    EXPECT_TRUE(kernels.front().runs_here);
#if defined(__x86_64__)
    if (__builtin_cpu_supports("ssse3")) {
        EXPECT_STREQ(kernels.front().name, "ssse3");
    }
#endif
}

TEST(MixedBatch, ProgramUsesTheFastestFormThisProcessorRuns)
{
    const std::vector<composer::NamedMixedKernel> kernels = composer::mixed_kernels();
    ASSERT_FALSE(kernels.empty());
    EXPECT_TRUE(kernels.front().runs_here);
    EXPECT_TRUE(std::any_of(kernels.begin(), kernels.end(),
                            [](const auto& kernel) { return std::strcmp(kernel.name, "portable") == 0; }));
#if defined(__x86_64__)
    // The one conditional of the tests: which forms a processor family has.
    if (__builtin_cpu_supports("ssse3")) {
        EXPECT_STREQ(kernels.front().name, "ssse3");
    }
#endif
}

} // namespace
