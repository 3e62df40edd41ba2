#include "composer/composer.h"
#include "composer/direct_output.h"
#include "composer/mixed_batch.h"
#include "composer/pooled_random.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    std::ostringstream out;
    composer::compose(row.mode, row.length, random, out);
    EXPECT_EQ(out.str(), row.expected);
    EXPECT_EQ(random.bounds, row.expected_bounds);
    EXPECT_TRUE(out.good());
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

TEST(Compose, LetterTableMapsEveryDrawToItsLetter)
{
    std::string letters;
    for (std::uint32_t draw = 1; draw <= 52; ++draw) letters += composer::letter_for_draw(draw);
    EXPECT_EQ(letters, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(composer::letter_for_draw(0), '\0');
}

TEST(Compose, ModesAreMenuChoicesOneToThree)
{
    EXPECT_EQ(composer::mode_for_choice(1), Mode::digits);
    EXPECT_EQ(composer::mode_for_choice(2), Mode::letters);
    EXPECT_EQ(composer::mode_for_choice(3), Mode::mixed);
    for (int other : {0, 4, 5, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        EXPECT_EQ(composer::mode_for_choice(other), std::nullopt) << other;
    }
}

// Accepts `room` characters, then fails every write.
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

TEST(Compose, StopsDrawingAtTheFirstFailedWrite)
{
    ScriptedRandom random({1, 2, 3, 4, 5, 6});
    FullBuffer buffer(2);
    std::ostream out(&buffer);
    composer::compose(Mode::digits, 6, random, out);
    EXPECT_EQ(buffer.written, "12");
    EXPECT_EQ(random.bounds.size(), 3u) << "one draw for the character that could not be written, none after";
    EXPECT_TRUE(out.bad());
}

// A DirectOutput over a string, with a buffer small enough that passwords
// cross many buffer boundaries.
class StringDirectOutput : public composer::DirectOutput {
public:
    explicit StringDirectOutput(std::size_t capacity) : m_buffer(capacity) { reset(); }
    std::string written;

protected:
    int_type overflow(int_type c) override
    {
        sync();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override
    {
        written.append(pbase(), pptr());
        reset();
        return 0;
    }

private:
    void reset() { setp(m_buffer.data(), m_buffer.data() + m_buffer.size()); }
    std::vector<char> m_buffer;
};

// Hides a PooledRandom behind the RandomSource interface, so that compose
// takes it one draw at a time.
class OneDrawAtATime : public composer::RandomSource {
public:
    explicit OneDrawAtATime(composer::RandomSource& random) : m_random(random) {}
    void reseed() override { m_random.reseed(); }
    void discard() override { m_random.discard(); }
    std::uint32_t draw_below(std::uint32_t bound) override { return m_random.draw_below(bound); }

private:
    composer::RandomSource& m_random;
};

// The batched path must write exactly what drawing each value in turn
// writes, from the same bytes: the same draws, in the same order.
TEST(Compose, BatchesWriteWhatDrawingEachWrites)
{
    // Words that give many letter draws of 0, so that redraws and new coins
    // happen often, mixed with words from a fixed pseudo-random sequence.
    std::vector<std::uint64_t> words;
    std::uint64_t x = 0x9e3779b97f4a7c15ULL;
    for (int i = 0; i < 4099; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        words.push_back(i % 3 == 0 ? x >> 9 : x); // small words give letter draws of 0
    }
    for (Mode mode : {Mode::digits, Mode::letters, Mode::mixed}) {
        for (int length : {1, 7, 1000, 300000}) {
            testing_support::ScriptedByteStream batched_bytes(words), single_bytes(words);
            composer::PooledRandom batched_random(batched_bytes), single_random(single_bytes);
            OneDrawAtATime single_draws(single_random);
            batched_random.reseed();
            single_draws.reseed();

            StringDirectOutput direct(61);
            std::ostream direct_out(&direct);
            composer::compose(mode, length, batched_random, direct_out);
            direct_out.flush();
            std::ostringstream single_out;
            composer::compose(mode, length, single_draws, single_out);

            const std::string& batched = direct.written;
            const std::string single = single_out.str();
            ASSERT_EQ(batched.size(), static_cast<std::size_t>(length));
            const auto difference = std::mismatch(batched.begin(), batched.end(), single.begin(), single.end());
            EXPECT_EQ(difference.first, batched.end())
                << "mode " << static_cast<int>(mode) << ", length " << length << ": first difference at "
                << difference.first - batched.begin();
            EXPECT_TRUE(direct_out.good());
        }
    }
}

} // namespace

namespace {

// The mixed batch as the processor's vectorised form writes it, against the
// portable form one attempt at a time: same characters, same letter draws
// taken, from every coin offset within a word and with letter draws of 0.
TEST(MixedBatch, VectorisedFormWritesWhatThePortableOneWrites)
{
    std::uint64_t x = 0x243f6a8885a308d3ULL;
    auto next_random = [&x] {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        return x;
    };
    for (unsigned first_coin : {0u, 1u, 7u, 56u, 57u, 63u, 64u, 100u}) {
        for (std::uint32_t attempts : {0u, 1u, 7u, 8u, 9u, 63u, 64u, 65u, 1000u}) {
            std::vector<std::uint64_t> coin_words(40);
            for (auto& word : coin_words) word = next_random();
            std::vector<std::uint8_t> digits(1100), letters(1100);
            for (auto& digit : digits) digit = static_cast<std::uint8_t>(next_random() % 10);
            // One letter draw in 20 is 0, so many groups of eight hold one.
            for (auto& letter : letters) letter = static_cast<std::uint8_t>(next_random() % 20 == 0 ? 0 : next_random() % 53);

            std::string vectorised(attempts + 16, '\x7f'), portable(attempts + 16, '\x7f');
            const composer::MixedBatch fast = composer::write_mixed_batch(
                coin_words.data(), first_coin, digits.data(), letters.data(), attempts, vectorised.data());
            const composer::MixedBatch slow = composer::write_mixed_attempts(
                coin_words.data(), first_coin, digits.data(), letters.data(), attempts, portable.data());
            ASSERT_EQ(fast.next - vectorised.data(), slow.next - portable.data()) << first_coin << " " << attempts;
            EXPECT_EQ(fast.letters_taken, slow.letters_taken) << first_coin << " " << attempts;
            EXPECT_EQ(vectorised.substr(0, static_cast<std::size_t>(fast.next - vectorised.data())),
                      portable.substr(0, static_cast<std::size_t>(slow.next - portable.data())))
                << first_coin << " " << attempts;
        }
    }
}

} // namespace
