/*
 * Runs platform::FileSink against a scripted WriteFile that records the bytes and sizes it is
 * given, and can take part of them or fail. The tests check that each LF leaves as CR LF, that a
 * block goes out in one call when the file takes it whole, and that the room holding the expanded
 * copy is zero again after success and failure alike. The script lives in g_file, which the
 * fixture clears before each of its tests.
 */
#include "app/pass_hygiene.h"
#include "app/script.h"
#include "composer/batched_composer.h"
#include "failure/failure.h"
#include "output/block_output_buffer.h"
#include "platform/streams/file_sink_windows.h"
#include "randomness/pooled_random.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What the scripted WriteFile saw, and how it answers.
struct ScriptedFile {
    std::string written;
    std::vector<DWORD> calls; // the size asked of each call
    DWORD bytes_per_call = 0; // 0: all of it
    bool fails = false;
    // Copied during the call, because the sink wipes the bytes before a test can look at them.
    std::string room_at_first_write;
};
ScriptedFile g_file;

BOOL WINAPI scripted_write(HANDLE, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED)
{
    const auto* bytes = static_cast<const char*>(data);
    if (g_file.calls.empty()) g_file.room_at_first_write.assign(bytes, size);
    g_file.calls.push_back(size);
    // Size and bytes are recorded above this point, so a failing call can still be examined.
    if (g_file.fails) {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    const DWORD taken = g_file.bytes_per_call == 0 ? size : std::min(size, g_file.bytes_per_call);
    g_file.written.append(bytes, taken);
    *written = taken;
    return TRUE;
}

class FileSinkTest : public testing::Test {
protected:
    void SetUp() override { g_file = ScriptedFile{}; }

    bool room_is_wiped() const
    {
        return std::all_of(room.begin(), room.end(), [](char c) { return c == 0; });
    }

    // Twice the block size, as a block of nothing but LFs doubles. Declared before the sink that
    // uses it: members are built in this order and destroyed in reverse, so the room is still
    // there when the sink wipes it at its end.
    std::vector<char> room = std::vector<char>(2 * output::k_standard_capacity, '\0');
    platform::FileSink sink{nullptr, room.data(), room.size(), scripted_write};
};

// The route for scripts over the file sink: one WriteFile for each block of
// the output buffer, however many lines it holds, each line ending CR LF,
// and the CR LF copy wiped once written.
TEST_F(FileSinkTest, TheRouteForScriptsWritesOneCallABlock)
{
    testing_support::OwnedBuffer owned(sink, output::k_standard_capacity);
    testing_support::ScriptedByteStream bytes({0x0123456789abcdefULL, 0xfedcba9876543210ULL, 0x5555555555555555ULL});
    testing_support::OwnedRandom owned_random(bytes);
    randomness::PooledRandom& random = owned_random.random;
    app::SystemPassHygiene hygiene;
    composer::BatchedComposer composer(random, owned.buffer, hygiene);
    testing_support::StringSink errors;
    // 10000 lines of 17 bytes: three blocks of 64 KiB at most.
    ASSERT_EQ(
        app::run_script_route(arguments::Passwords{composer::Mode::mixed, 16, 10000}, owned.buffer, errors, composer),
        failure::ExitStatus::success);
    EXPECT_EQ(errors.written, "");
    EXPECT_EQ(g_file.calls.size(), 3u) << "not one call a block";
    // 16 characters and CR LF make 18 bytes a line, 180000 in all. The buffer was given 170000,
    // more than two blocks of 65536 hold and less than three.
    EXPECT_EQ(g_file.written.size(), 10000u * 18);
    for (std::size_t line = 0; line < 10000; ++line) {
        ASSERT_EQ(g_file.written.substr(line * 18 + 16, 2), "\r\n") << line;
    }
    EXPECT_TRUE(room_is_wiped());
}

TEST_F(FileSinkTest, EveryEndOfLineBecomesCrLfInOneCall)
{
    const std::string block = "\n\nab\ncd";
    EXPECT_EQ(sink.deliver(block.data(), block.size()), 0u);
    EXPECT_EQ(g_file.written, "\r\n\r\nab\r\ncd");
    // Seven bytes of which three are LFs: 7 + 3 = 10.
    EXPECT_EQ(g_file.calls, std::vector<DWORD>{10});
    EXPECT_EQ(g_file.room_at_first_write, "\r\n\r\nab\r\ncd") << "the copy is made in the room given";
    EXPECT_TRUE(room_is_wiped());
    // A block of nothing but ends of lines fills the room exactly.
    const std::string all_ends(output::k_standard_capacity, '\n');
    g_file = ScriptedFile{};
    sink.deliver(all_ends.data(), all_ends.size());
    EXPECT_EQ(g_file.written.size(), 2 * output::k_standard_capacity);
    EXPECT_TRUE(room_is_wiped());
}

TEST_F(FileSinkTest, APartWrittenGoesOnFromWhereItStopped)
{
    g_file.bytes_per_call = 3;
    const std::string block = "Kx7q\nZ";
    sink.deliver(block.data(), block.size());
    EXPECT_EQ(g_file.written, "Kx7q\r\nZ");
    // The expanded text has 7 bytes. The calls take "Kx7", then "q" with its CR LF, then "Z", so
    // 7, 4 and 1 bytes are asked for.
    EXPECT_EQ(g_file.calls, (std::vector<DWORD>{7, 4, 1}));
    EXPECT_TRUE(room_is_wiped());
}

TEST_F(FileSinkTest, AFailedWriteIsAWriteErrorAndStillWipesTheRoom)
{
    g_file.fails = true;
    const std::string block = "Kx7q\n";
    try {
        sink.deliver(block.data(), block.size());
        ADD_FAILURE() << "no WriteError";
    } catch (const failure::WriteError& error) {
        EXPECT_EQ(error.code(), std::error_code(ERROR_DISK_FULL, std::system_category()));
    }
    // Shows that the room did hold the text, so the wipe check below cannot pass on a room that
    // was never filled.
    EXPECT_EQ(g_file.room_at_first_write, "Kx7q\r\n");
    EXPECT_TRUE(room_is_wiped());
}

TEST(FileSink, WipesItsWholeRoomAtTheEnd)
{
    std::vector<char> room(16, '\0');
    {
        platform::FileSink sink(nullptr, room.data(), room.size(), scripted_write);
        // Nothing is delivered, so only the sink's destructor, run at the end of this scope, can
        // clear these bytes.
        std::fill(room.begin(), room.end(), 'x');
    }
    EXPECT_TRUE(std::all_of(room.begin(), room.end(), [](char c) { return c == 0; }));
}

} // namespace
