#include "composer/composer.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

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

} // namespace
