#include "platform/process/process_protection.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>

namespace {

// Windows's own view of the process after protect_process(): no error
// report or dialog on a crash, and an access list of one entry that lets
// the owner wait for the process, ask its state and end it, but not read
// its memory or debug it. (Whether the list is protected from inheritance
// is not asked: Wine does not report it.)
TEST(ProcessProtection, WindowsSeesNoErrorReportAndAClosedProcess)
{
    const platform::ProcessProtection protection = platform::protect_process();
    EXPECT_TRUE(protection.no_dumps);
    EXPECT_TRUE(protection.memory_closed);

    const UINT mode = GetErrorMode();
    EXPECT_NE(mode & SEM_NOGPFAULTERRORBOX, 0u) << "a crash would be reported";
    EXPECT_NE(mode & SEM_FAILCRITICALERRORS, 0u);

    PACL access = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              &access, nullptr, &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_NE(access, nullptr) << "no access list: everyone has every right";
    ASSERT_EQ(access->AceCount, 1u);
    void* entry = nullptr;
    ASSERT_TRUE(GetAce(access, 0, &entry));
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(allowed->Mask,
              static_cast<ACCESS_MASK>(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE));
    EXPECT_EQ(allowed->Mask & PROCESS_VM_READ, 0u);
    LocalFree(descriptor);
}

} // namespace
