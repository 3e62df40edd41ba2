#include "drawing_composer.h"
#include "failure/failure.h"
#include "menu/integer_reader.h"
#include "menu/menu_loop.h"
#include "output/block_output_buffer.h"
#include "test_doubles.h"

#include <cstdint>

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

// Scripted draws that fail as the system's source can: at the start of a
// pass (the key's fetch), or at a given draw (a refill).
class FailingRandom : public ScriptedRandom {
public:
    static constexpr std::size_t k_never = SIZE_MAX;

    FailingRandom(std::vector<std::uint32_t> draws, std::ostream& transcript, bool fails_at_start,
                  std::size_t fails_at_draw)
        : ScriptedRandom(std::move(draws), &transcript),
          m_fails_at_start(fails_at_start),
          m_fails_at_draw(fails_at_draw)
    {
    }
    void start_pass() override
    {
        if (m_fails_at_start) throw failure::RandomSourceError("cannot read the system's random source: out of luck");
        ScriptedRandom::start_pass();
    }
    std::uint32_t draw_below(testing_support::Bound bound) override
    {
        if (bounds.size() == m_fails_at_draw)
            throw failure::RandomSourceError("cannot read the system's random source: gone");
        return ScriptedRandom::draw_below(bound);
    }

private:
    bool m_fails_at_start;
    std::size_t m_fails_at_draw;
};

// What can go wrong around a session.
struct Faults {
    // The output's room, as a full disk's; the buffer's capacity.
    std::size_t room = SIZE_MAX;
    std::size_t capacity = 4096;
    // The input breaks once what is given is read.
    bool input_breaks = false;
    bool random_fails_at_start = false;
    std::size_t random_fails_at_draw = FailingRandom::k_never;
};

// The menu loop over scripted input and draws, composing by the reference
// route into a block buffer as the program's. The console commands and the
// random source's lifecycle go into the sink's recording the moment they
// happen, and the text only when the buffer writes it: the transcript is
// what reached the output, and when.
struct Session {
    explicit Session(const std::string& input, std::vector<std::uint32_t> draws = {}, Faults faults = {})
        : text_in(input),
          broken_in(input),
          in(faults.input_breaks ? static_cast<std::streambuf*>(&broken_in) : static_cast<std::streambuf*>(&text_in)),
          sink(faults.room),
          owned(sink, faults.capacity),
          marks_buffer(sink.written),
          marks(&marks_buffer),
          console(marks),
          random(std::move(draws), marks, faults.random_fails_at_start, faults.random_fails_at_draw),
          composer(random, out)
    {
    }
    failure::ExitStatus run() { return menu::run_pass_loop(in, out, errors, console, composer, k_texts); }
    const std::string& transcript() const { return sink.written; }

    std::stringbuf text_in;
    BrokenInput broken_in;
    std::istream in;
    testing_support::StringSink sink;
    testing_support::OwnedStream owned;
    output::BlockOutputBuffer& buffer = owned.stream.buffer();
    std::ostream& out = owned.stream;
    testing_support::AppendingBuffer marks_buffer;
    std::ostream marks;
    RecordingConsole console;
    FailingRandom random;
    testing_support::DrawingComposer composer;
    std::ostringstream errors;
};

struct PassCase {
    const char* name;
    std::string input;
    std::vector<std::uint32_t> draws;
    std::string transcript;
};

// A failing row names itself, not its bytes.
void PrintTo(const PassCase& row, std::ostream* out)
{
    *out << row.name;
}

class PassTable : public testing::TestWithParam<PassCase> {};

TEST_P(PassTable, WritesTheExactTranscript)
{
    const PassCase& row = GetParam();
    Session session(row.input, row.draws);
    EXPECT_EQ(session.run(), failure::ExitStatus::success);
    EXPECT_EQ(session.transcript(), row.transcript);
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
        PassCase{"digits_pass", "1\n3\n4\n", {1, 2, 3}, k_menu + "L?<start>P:123\n<end><pause>" + k_leave},
        PassCase{"letters_pass", "2\n2\n4\n", {0, 1, 52}, k_menu + "L?<start>P:aZ\n<end><pause>" + k_leave},
        PassCase{"mixed_pass", "3\n2\n4\n", {0, 9, 1, 27}, k_menu + "L?<start>P:9A\n<end><pause>" + k_leave},
        PassCase{"one_line_answers_both", "1 2\n4\n", {5, 6}, k_menu + "L?<start>P:56\n<end><pause>" + k_leave},
        PassCase{"zero_length", "1\n0\n4\n", {}, k_menu + "L?P:\n<pause>" + k_leave},
        PassCase{"negative_length", "3\n-5\n4\n", {}, k_menu + "L?P:\n<pause>" + k_leave},
        PassCase{"lowest_length", "2\n-99999999999\n4\n", {}, k_menu + "L?P:\n<pause>" + k_leave},
        PassCase{"bad_length_then_a_fresh_pass",
                 "2\nabc 3\n1\n1\n4\n",
                 {7},
                 k_menu + "L?P:\n<pause>" + k_menu + "L?<start>P:7\n<end><pause>" + k_leave},
        PassCase{"end_of_input_at_the_length", "1\n", {}, k_menu + "L?P:\n<pause>" + k_leave},
        PassCase{"end_of_input_after_a_length", "2\n2", {3, 4}, k_menu + "L?<start>P:cd\n<end><pause>" + k_leave},
        PassCase{"passes_repeat",
                 "1\n1\n1\n1\n4\n",
                 {8, 9},
                 k_menu + "L?<start>P:8\n<end><pause>" + k_menu + "L?<start>P:9\n<end><pause>" + k_leave}),
    [](const testing::TestParamInfo<PassCase>& row) { return std::string(row.param.name); });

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
    EXPECT_EQ(session.transcript(), k_menu + "L?<start>P:5\n<end><pause>" + k_leave);
}

struct FailureCase {
    const char* name;
    std::string input;
    std::vector<std::uint32_t> draws;
    Faults faults;
    failure::ExitStatus status;
    std::string transcript;
    std::string error;
    std::size_t draws_taken;
};

void PrintTo(const FailureCase& row, std::ostream* out)
{
    *out << row.name;
}

class FailureTable : public testing::TestWithParam<FailureCase> {};

// A failure ends the menu with its status and message. The pass is ended
// (the last mark is <end>), nothing is drawn after it, and nothing still in
// the buffer goes out: a password cut short is never written, only the
// buffer's whole blocks before the failure.
TEST_P(FailureTable, EndsWithTheStatusAndWritesNothingMore)
{
    const FailureCase& row = GetParam();
    Session session(row.input, row.draws, row.faults);
    EXPECT_EQ(session.run(), row.status);
    EXPECT_EQ(session.transcript(), row.transcript);
    EXPECT_EQ(session.errors.str(), row.error);
    EXPECT_EQ(session.random.bounds.size(), row.draws_taken);
    EXPECT_TRUE(session.out.exceptions() == std::ios::goodbit) << "the stream's own setting is put back";
}

const std::string k_full = "quorvane: write error: No space left on device\n";
const std::string k_broken = "quorvane: read error: Is a directory\n";
const std::string k_no_key = "quorvane: cannot read the system's random source: out of luck\n";
const std::string k_gone = "quorvane: cannot read the system's random source: gone\n";
// An out-of-range length reads as the largest int.
const std::string k_longest = "1\n99999999999\n";
const std::string k_at_caption = k_menu + "L?<start>P:";

INSTANTIATE_TEST_SUITE_P(
    Rows, FailureTable,
    testing::Values(FailureCase{"disk_full_in_a_text",
                                k_longest,
                                {},
                                Faults{2},
                                failure::ExitStatus::input_output,
                                "<title><clear>",
                                k_full,
                                0},
                    FailureCase{"disk_full_at_the_length_prompt",
                                k_longest,
                                {},
                                Faults{k_menu.size() + 1},
                                failure::ExitStatus::input_output,
                                k_menu,
                                k_full,
                                0},
                    FailureCase{"disk_full_at_the_caption",
                                k_longest,
                                {},
                                Faults{k_menu.size() + 9 + 1},
                                failure::ExitStatus::input_output,
                                k_menu + "L?<start><end>",
                                k_full,
                                0},
                    // The first block of 16 goes out, the second cannot; the draw
                    // whose character could not be written is the last.
                    FailureCase{"disk_full_in_the_password", k_longest, std::vector<std::uint32_t>(40, 4),
                                Faults{k_at_caption.size() + 16, 16}, failure::ExitStatus::input_output,
                                k_at_caption + std::string(16, '4') + "<end>", k_full, 33},
                    FailureCase{"read_error_at_the_menu",
                                "1",
                                {},
                                Faults{SIZE_MAX, 4096, true},
                                failure::ExitStatus::input_output,
                                k_menu,
                                k_broken,
                                0},
                    FailureCase{"read_error_at_the_length_after_a_pass",
                                "1\n2\n3\n",
                                {1, 2},
                                Faults{SIZE_MAX, 4096, true},
                                failure::ExitStatus::input_output,
                                k_menu + "L?<start>P:12\n<end><pause>" + k_menu + "L?",
                                k_broken,
                                2},
                    // The key is fetched once the length is read: the output ends with
                    // the length prompt.
                    FailureCase{"key_fetch_fails",
                                "1\n5\n4\n",
                                {},
                                Faults{SIZE_MAX, 4096, false, true},
                                failure::ExitStatus::random_source,
                                k_menu + "L?<end>",
                                k_no_key,
                                0},
                    // The characters drawn before the failure are dropped: the output
                    // ends with the caption.
                    FailureCase{"refill_fails_in_the_password",
                                "1\n5\n4\n",
                                {6, 7, 8, 9, 0},
                                Faults{SIZE_MAX, 4096, false, false, 2},
                                failure::ExitStatus::random_source,
                                k_at_caption + "<end>",
                                k_gone,
                                2},
                    FailureCase{"refill_fails_after_whole_blocks", "2\n40\n4\n", std::vector<std::uint32_t>(40, 1),
                                Faults{SIZE_MAX, 16, false, false, 35}, failure::ExitStatus::random_source,
                                k_at_caption + std::string(32, 'a') + "<end>", k_gone, 35},
                    // Nothing to draw, no key to fetch: a source that cannot start
                    // does not stop an empty password.
                    FailureCase{"empty_password_fetches_no_key",
                                "1\n0\n4\n",
                                {},
                                Faults{SIZE_MAX, 4096, false, true},
                                failure::ExitStatus::success,
                                k_menu + "L?P:\n<pause>" + k_menu,
                                "",
                                0}),
    [](const testing::TestParamInfo<FailureCase>& row) { return std::string(row.param.name); });

} // namespace
