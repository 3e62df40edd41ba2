/*
 * Runs protect_process() on the test process itself, then reads back its dumpable flag and core
 * size limits.
 */
#include "platform/process/process_protection.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

// The kernel's own view of the process after protect_process().
TEST(ProcessProtection, KernelSeesNoDumpsAndNoCoreLimit)
{
    platform::protect_process();
    EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0) << "still dumpable";
    rlimit core{};
    // A failed call must stop the test here, as the zeroed struct would pass both checks below.
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &core), 0);
    EXPECT_EQ(core.rlim_cur, 0u);
    EXPECT_EQ(core.rlim_max, 0u) << "the soft limit alone can be raised again";
}

} // namespace
