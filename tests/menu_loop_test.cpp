#include "composer/drawing_composer.h"
#include "failure/failure.h"
#include "menu/integer_reader.h"
#include "menu/menu_loop.h"
#include "output/block_output_buffer.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <locale>
#include <sstream>

namespace {

using testing_support::RecordingConsole;
using testing_support::ScriptedRandom;

// Short texts keep the expected transcripts readable; the real texts are
// checked byte for byte on the built program.
const menu::ConsoleTexts k_texts{"B", "H", "N", "M?", "L?", "P:", "any key"};
const std::string k_menu = "<title><clear>B\nH\nN\n\nM?";

// The menu loop over scripted input and draws, composing by the reference
// route, with the console commands and the random source's lifecycle in
// the transcript.
struct Session {
    explicit Session(const std::string& input, std::vector<std::uint32_t> draws = {})
        : in(input), console(out), random(std::move(draws), &out), composer(random, out)
    {
    }
    failure::ExitStatus run() { return menu::run_pass_loop(in, out, errors, console, composer, k_texts); }

    std::istringstream in;
    std::ostringstream out;
    std::ostringstream errors;
    RecordingConsole console;
    ScriptedRandom random;
    composer::DrawingComposer composer;
};

struct PassCase {
    const char* name;
    std::string input;
    std::vector<std::uint32_t> draws;
    std::string transcript;
};

class PassTable : public testing::TestWithParam<PassCase> {};

TEST_P(PassTable, WritesTheExactTranscript)
{
    const PassCase& row = GetParam();
    Session session(row.input, row.draws);
    EXPECT_EQ(session.run(), failure::ExitStatus::success);
    EXPECT_EQ(session.out.str(), row.transcript);
    EXPECT_EQ(session.errors.str(), "");
}

const std::string k_leave = k_menu;

INSTANTIATE_TEST_SUITE_P(
    Rows, PassTable,
    testing::Values(
        PassCase{"choice_4_leaves", "4\n", {}, k_leave}, PassCase{"choice_0_leaves", "0\n", {}, k_leave},
        PassCase{"choice_5_leaves", "5\n", {}, k_leave}, PassCase{"negative_choice_leaves", "-1\n", {}, k_leave},
        PassCase{"letters_at_the_menu_leave", "abc\n1\n3\n", {}, k_leave},
        PassCase{"out_of_range_choice_leaves", "4294967297\n", {}, k_leave},
        PassCase{"end_of_input_at_the_menu_leaves", "", {}, k_leave},
        PassCase{"blank_lines_do_not_answer", "\n\n  \n4\n", {}, k_leave},
        PassCase{"digits_pass", "1\n3\n4\n", {1, 2, 3}, k_menu + "<start>L?P:123\n<end><pause>" + k_leave},
        PassCase{"letters_pass", "2\n2\n4\n", {0, 1, 52}, k_menu + "<start>L?P:aZ\n<end><pause>" + k_leave},
        PassCase{"mixed_pass", "3\n2\n4\n", {0, 9, 1, 27}, k_menu + "<start>L?P:9A\n<end><pause>" + k_leave},
        PassCase{"one_line_answers_both", "1 2\n4\n", {5, 6}, k_menu + "<start>L?P:56\n<end><pause>" + k_leave},
        PassCase{"zero_length", "1\n0\n4\n", {}, k_menu + "<start>L?P:\n<end><pause>" + k_leave},
        PassCase{"negative_length", "3\n-5\n4\n", {}, k_menu + "<start>L?P:\n<end><pause>" + k_leave},
        PassCase{"lowest_length", "2\n-99999999999\n4\n", {}, k_menu + "<start>L?P:\n<end><pause>" + k_leave},
        PassCase{"bad_length_then_a_fresh_pass",
                 "2\nabc 3\n1\n1\n4\n",
                 {7},
                 k_menu + "<start>L?P:\n<end><pause>" + k_menu + "<start>L?P:7\n<end><pause>" + k_leave},
        PassCase{"end_of_input_at_the_length", "1\n", {}, k_menu + "<start>L?P:\n<end><pause>" + k_leave},
        PassCase{"end_of_input_after_a_length", "2\n2", {3, 4}, k_menu + "<start>L?P:cd\n<end><pause>" + k_leave},
        PassCase{"passes_repeat",
                 "1\n1\n1\n1\n4\n",
                 {8, 9},
                 k_menu + "<start>L?P:8\n<end><pause>" + k_menu + "<start>L?P:9\n<end><pause>" + k_leave}),
    [](const testing::TestParamInfo<PassCase>& row) { return std::string(row.param.name); });

TEST(MenuLoop, LostOutputStopsDrawingAndFails)
{
    // An out-of-range length reads as the largest int. The disk fills
    // after the caption and 3 characters, or in the middle of a text.
    for (const std::size_t room : {k_menu.size() + 4 + 3, std::size_t{2}, k_menu.size() + 1}) {
        testing_support::FullOutput disk(room, testing_support::FullOutput::Fails::by_throwing);
        std::ostream out(&disk);
        std::istringstream in("1\n99999999999\n");
        std::ostringstream errors;
        RecordingConsole console(out);
        ScriptedRandom random(std::vector<std::uint32_t>(10, 4));
        composer::DrawingComposer composer(random, out);
        EXPECT_EQ(menu::run_pass_loop(in, out, errors, console, composer, k_texts), failure::ExitStatus::input_output)
            << room;
        EXPECT_EQ(errors.str(), "quorvane: write error: No space left on device\n");
        EXPECT_EQ(disk.written.size(), room);
        EXPECT_EQ(random.bounds.size(), room > k_menu.size() + 4 ? 4u : 0u)
            << "the draw whose character could not be written is the last";
        EXPECT_TRUE(out.exceptions() == std::ios::goodbit) << "the stream's own setting is put back";
    }
}

// A global locale that groups digits by thousands, as some environments'
// locales do: it must not change how the menu reads its numbers.
struct ThousandsGrouping : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(MenuLoop, ReadsNumbersTheClassicWayUnderAnyGlobalLocale)
{
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new ThousandsGrouping));
    // Made under the grouping locale, which the stream takes as its own.
    Session session("1\n1,234\n4\n", {5});
    std::locale::global(previous);
    EXPECT_EQ(session.run(), failure::ExitStatus::success);
    // "1,234" is the length 1, then a line without a number, which leaves.
    EXPECT_EQ(session.out.str(), k_menu + "<start>L?P:5\n<end><pause>" + k_leave);
}

// Gives `input`, then fails as a read from a directory does.
class BrokenInput : public std::streambuf {
public:
    explicit BrokenInput(std::string input) : m_input(std::move(input)) {}

protected:
    int_type underflow() override
    {
        if (m_given) throw failure::ReadError(std::make_error_code(std::errc::is_a_directory));
        m_given = true;
        setg(m_input.data(), m_input.data(), m_input.data() + m_input.size());
        return traits_type::to_int_type(m_input[0]);
    }

private:
    std::string m_input;
    bool m_given = false;
};

TEST(MenuLoop, ReadErrorIsReportedNotTakenForTheEnd)
{
    // At the menu, and at the length after a whole pass.
    const std::pair<std::string, std::string> cases[] = {
        {"1", k_menu},
        {"1\n2\n3\n", k_menu + "<start>L?P:12\n<end><pause>" + k_menu + "<start>L?"},
    };
    for (const auto& [input, transcript] : cases) {
        BrokenInput broken(input);
        std::istream in(&broken);
        std::ostringstream out, errors;
        RecordingConsole console(out);
        ScriptedRandom random({1, 2}, &out);
        composer::DrawingComposer composer(random, out);
        EXPECT_EQ(menu::run_pass_loop(in, out, errors, console, composer, k_texts), failure::ExitStatus::input_output)
            << input;
        EXPECT_EQ(out.str(), transcript);
        EXPECT_EQ(errors.str(), "quorvane: read error: Is a directory\n");
    }
}

// Fails on the start of a pass or on the third draw, as the system's
// source can.
class FailingRandom : public ScriptedRandom {
public:
    FailingRandom(std::vector<std::uint32_t> draws, bool fail_at_start)
        : ScriptedRandom(std::move(draws)), m_fail_at_start(fail_at_start)
    {
    }
    void start_pass() override
    {
        if (m_fail_at_start) throw failure::RandomSourceError("cannot read the system's random source: out of luck");
    }
    std::uint32_t draw_below(randomness::Bound bound) override
    {
        if (bounds.size() == 2) throw failure::RandomSourceError("cannot read the system's random source: gone");
        return ScriptedRandom::draw_below(bound);
    }

private:
    bool m_fail_at_start;
};

TEST(MenuLoop, RandomSourceFailureAtTheStartWritesNothingMore)
{
    std::istringstream in("1\n5\n4\n");
    std::ostringstream out, errors;
    RecordingConsole console(out);
    FailingRandom random({}, true);
    composer::DrawingComposer composer(random, out);
    EXPECT_EQ(menu::run_pass_loop(in, out, errors, console, composer, k_texts), failure::ExitStatus::random_source);
    EXPECT_EQ(out.str(), k_menu);
    EXPECT_EQ(errors.str(), "quorvane: cannot read the system's random source: out of luck\n");
}

TEST(MenuLoop, RandomSourceFailureDuringThePasswordStopsIt)
{
    // Through the program's buffer: what was written before the failure
    // still reaches the output.
    testing_support::StringSink sink;
    output::BlockOutputBuffer buffer(sink, 4096);
    std::ostream out(&buffer);
    std::istringstream in("1\n5\n4\n");
    std::ostringstream errors;
    RecordingConsole console(out);
    FailingRandom random({6, 7, 8, 9, 0}, false);
    composer::DrawingComposer composer(random, out);
    EXPECT_EQ(menu::run_pass_loop(in, out, errors, console, composer, k_texts), failure::ExitStatus::random_source);
    EXPECT_EQ(sink.written, k_menu + "L?P:67");
    EXPECT_EQ(errors.str(), "quorvane: cannot read the system's random source: gone\n");
}

} // namespace
