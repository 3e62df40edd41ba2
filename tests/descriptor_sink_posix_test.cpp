/*
 * Drives platform::DescriptorSink with a fake write that follows a script, to check that
 * interruptions, refusals and partial writes neither lose nor repeat a byte, and that another
 * failure surfaces as failure::WriteError. The fake keeps the script, its position and the bytes
 * taken in globals, so each test resets all three before it delivers.
 */
#include "failure/failure.h"
#include "platform/streams/descriptor_sink_posix.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What each call of the fake write does: fail with an errno, or take at most
// so many bytes.
struct Step {
    int error;
    std::size_t takes;
};
std::vector<Step> g_steps;
std::size_t g_next_step = 0;
std::string g_written;

ssize_t scripted_write(int, const void* data, std::size_t size)
{
    // Past the script's end a call takes all it is given, so a sink that writes too often still
    // finishes; g_next_step stops at the script's size and does not count such calls.
    const Step step = g_next_step < g_steps.size() ? g_steps[g_next_step++] : Step{0, size};
    if (step.error != 0) {
        errno = step.error;
        return -1;
    }
    const std::size_t taken = std::min(size, step.takes);
    g_written.append(static_cast<const char*>(data), taken);
    return static_cast<ssize_t>(taken);
}

struct SinkCase {
    const char* name;
    std::vector<Step> steps;
};

class DescriptorSinkTable : public testing::TestWithParam<SinkCase> {};

// Every byte arrives once and in order, whatever the writes do on the way.
TEST_P(DescriptorSinkTable, DeliversEveryByteOnce)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0); // a descriptor that poll finds writable
    g_steps = GetParam().steps;
    g_next_step = 0;
    g_written.clear();
    // The fake ignores the descriptor, so the pipe stays empty and its write end stays writable
    // after each EAGAIN.
    platform::DescriptorSink sink(ends[1], scripted_write);
    const std::string block = "0123456789abcdefghij";
    EXPECT_EQ(sink.deliver(block.data(), block.size()), 0u);
    EXPECT_EQ(g_written, block);
    EXPECT_EQ(g_next_step, g_steps.size()) << "a step was never reached";
    close(ends[0]);
    close(ends[1]);
}

// The byte-at-a-time row has 20 steps for the 20 bytes of the block, so the two must change
// together. In the row with two EAGAINs, 7 bytes go first and the last step takes the other 13.
INSTANTIATE_TEST_SUITE_P(
    Rows, DescriptorSinkTable,
    testing::Values(SinkCase{"whole", {{0, 100}}}, SinkCase{"interrupted_then_whole", {{EINTR, 0}, {0, 100}}},
                    SinkCase{"interrupted_twice_between_parts", {{0, 3}, {EINTR, 0}, {EINTR, 0}, {0, 100}}},
                    SinkCase{"would_block_then_parts", {{EAGAIN, 0}, {0, 7}, {EAGAIN, 0}, {0, 100}}},
                    SinkCase{"a_byte_at_a_time", std::vector<Step>(20, Step{0, 1})}),
    [](const testing::TestParamInfo<SinkCase>& row) { return std::string(row.param.name); });

TEST(DescriptorSink, OtherFailuresAreWriteErrorsWithTheSystemsReason)
{
    g_steps = {{0, 4}, {ENOSPC, 0}};
    g_next_step = 0;
    g_written.clear();
    platform::DescriptorSink sink(1, scripted_write);
    try {
        sink.deliver("0123456789", 10);
        ADD_FAILURE() << "no WriteError";
    } catch (const failure::WriteError& error) {
        EXPECT_STREQ(error.what(), "write error: No space left on device");
    }
    // The four bytes taken before the failure are not written again.
    EXPECT_EQ(g_written, "0123");
}

} // namespace
