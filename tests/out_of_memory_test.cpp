#include "platform/process/out_of_memory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <new>

namespace {

void note_terminal_put_back()
{
    std::fputs("terminal put back, ", stderr);
    std::fflush(stderr);
}

// The end for lack of memory puts the terminal back first, through the hook
// the console installs, then writes its message and ends with status 3; a
// failed allocation, once asked to, ends the same way.
TEST(OutOfMemory, TheEndPutsTheTerminalBackFirst)
{
    platform::install_terminal_restore(note_terminal_put_back);
    EXPECT_EXIT(platform::end_for_lack_of_memory(), testing::ExitedWithCode(3),
                "terminal put back, quorvane: out of memory");
    EXPECT_EXIT(
        {
            platform::end_for_lack_of_memory_on_failed_allocation();
            std::get_new_handler()();
        },
        testing::ExitedWithCode(3), "terminal put back, quorvane: out of memory");
    platform::install_terminal_restore(nullptr);
    EXPECT_EXIT(platform::end_for_lack_of_memory(), testing::ExitedWithCode(3), "^quorvane: out of memory");
}

} // namespace
