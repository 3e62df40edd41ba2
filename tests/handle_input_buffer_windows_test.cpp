/*
 * Feeds platform::HandleInputBuffer from a scripted read and checks the text that comes out: CR LF
 * becomes LF, a lone CR stays, Ctrl-Z ends the input, and a system failure is thrown as
 * failure::ReadError. Chunk edges matter, since a CR at the end of one read can be judged only by
 * what the next one brings. The script is the global g_handle, which each test sets before it
 * reads.
 */
#include "failure/failure.h"
#include "platform/streams/handle_input_buffer_windows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <istream>
#include <iterator>
#include <string>

namespace {

// The reads a scripted handle gives, one chunk a call; then the end, or a
// failure with `last_error`.
struct ScriptedHandle {
    std::deque<std::string> chunks;
    DWORD last_error = 0; // 0: the end of input
    int calls = 0;
};
ScriptedHandle g_handle;

BOOL WINAPI scripted_read(HANDLE, void* data, DWORD size, DWORD* got, OVERLAPPED*)
{
    ++g_handle.calls;
    *got = 0;
    // With the chunks used up, success with zero bytes stands for the end of input, as ReadFile
    // reports it for a file.
    if (g_handle.chunks.empty()) {
        if (g_handle.last_error == 0) return TRUE;
        SetLastError(g_handle.last_error);
        return FALSE;
    }
    std::string& chunk = g_handle.chunks.front();
    // One call never crosses into the next chunk, which lets a row put the edge of a read between
    // CR and LF; a chunk larger than the buffer is spread over several calls.
    const std::size_t taken = std::min<std::size_t>(size, chunk.size());
    std::memcpy(data, chunk.data(), taken);
    chunk.erase(0, taken);
    if (chunk.empty()) g_handle.chunks.pop_front();
    *got = static_cast<DWORD>(taken);
    return TRUE;
}

std::string read_all(platform::HandleInputBuffer& buffer)
{
    std::string text;
    // Compared before the conversion to char, as eof() lies outside the values of a char and a
    // byte FF must not look like it.
    for (auto c = buffer.sbumpc(); c != std::char_traits<char>::eof(); c = buffer.sbumpc()) {
        text += std::char_traits<char>::to_char_type(c);
    }
    return text;
}

struct InputCase {
    const char* name;
    std::deque<std::string> chunks;
    DWORD last_error;
    std::string read;
};

class HandleInputTable : public testing::TestWithParam<InputCase> {};

// The runtime's text mode, chunk edges included.
TEST_P(HandleInputTable, ReadsAsTextMode)
{
    const InputCase& row = GetParam();
    g_handle = ScriptedHandle{row.chunks, row.last_error, 0};
    platform::HandleInputBuffer buffer(nullptr, scripted_read);
    EXPECT_EQ(read_all(buffer), row.read);
}

// In cr_alone only the last CR, the one directly before the LF, goes; the two others stay. In
// ctrl_z_ends_it_for_good a chunk is left after the Ctrl-Z, but its text must not show.
// ERROR_BROKEN_PIPE is expected to be an ordinary end, as a pipe reports it once its writer has
// closed.
INSTANTIATE_TEST_SUITE_P(Rows, HandleInputTable,
                         testing::Values(InputCase{"crlf", {"1\r\n12\r\n"}, 0, "1\n12\n"},
                                         InputCase{"crlf_cut_by_a_read", {"1\r", "\n2"}, 0, "1\n2"},
                                         InputCase{"cr_alone", {"1\r2\r\r\n"}, 0, "1\r2\r\n"},
                                         InputCase{"cr_last_in_a_read_then_more", {"1\r", "2"}, 0, "1\r2"},
                                         InputCase{"cr_read_alone_then_lf", {"\r", "\n", "3"}, 0, "\n3"},
                                         InputCase{"cr_at_the_end", {"1\r"}, 0, "1\r"},
                                         InputCase{"ctrl_z_ends_the_input", {"2\n\x1a\n1\n3\n4\n"}, 0, "2\n"},
                                         InputCase{"ctrl_z_ends_it_for_good", {"2\n\x1a", "1\n3\n"}, 0, "2\n"},
                                         InputCase{"ctrl_z_first",
                                                   {"\x1a"
                                                    "1\n"},
                                                   0,
                                                   ""},
                                         InputCase{"cr_before_ctrl_z", {"1\r\x1a\n"}, 0, "1\r"},
                                         InputCase{"cr_then_ctrl_z_in_the_next_read", {"1\r", "\x1a\n"}, 0, "1\r"},
                                         InputCase{"broken_pipe_is_the_end", {"3\n"}, ERROR_BROKEN_PIPE, "3\n"},
                                         InputCase{"empty", {}, 0, ""}),
                         [](const testing::TestParamInfo<InputCase>& row) { return std::string(row.param.name); });

TEST(HandleInput, AFailedReadIsAReadErrorWithTheSystemsReason)
{
    g_handle = ScriptedHandle{{"1\n"}, ERROR_ACCESS_DENIED, 0};
    platform::HandleInputBuffer buffer(nullptr, scripted_read);
    std::istream in(&buffer);
    // A stream catches what its buffer throws and sets badbit; with badbit in this mask it also
    // rethrows, which lets ReadError reach the catch below.
    in.exceptions(std::ios::badbit);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "1");
    try {
        std::getline(in, line);
        ADD_FAILURE() << "no ReadError";
    } catch (const failure::ReadError& error) {
        EXPECT_EQ(error.code(), std::error_code(ERROR_ACCESS_DENIED, std::system_category()));
        // rfind at position 0 tests for the prefix alone; the system's text after it depends on
        // the system's language.
        EXPECT_EQ(std::string(error.what()).rfind("read error: ", 0), 0u) << error.what();
    }
}

TEST(HandleInput, NothingIsReadAfterTheEnd)
{
    g_handle = ScriptedHandle{{"5\x1a", "6"}, 0, 0};
    platform::HandleInputBuffer buffer(nullptr, scripted_read);
    EXPECT_EQ(read_all(buffer), "5");
    EXPECT_EQ(read_all(buffer), "");
    // One call serves both rounds: the end at the Ctrl-Z is remembered, and the chunk "6" is never
    // asked for.
    EXPECT_EQ(g_handle.calls, 1);
}

} // namespace
