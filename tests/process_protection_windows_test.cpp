#include "platform/process/process_protection.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <cstdio>
#include <string>
#include <utility>

namespace {

// Rights that let a holder read or change the process's memory or debug it,
// directly (PROCESS_VM_*, a thread of its own, its handles, suspending it)
// or by giving itself those rights (WRITE_DAC, WRITE_OWNER), or through a
// generic right that maps to them.
constexpr ACCESS_MASK k_forbidden = PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_VM_OPERATION | PROCESS_CREATE_THREAD |
                                    PROCESS_DUP_HANDLE | PROCESS_SUSPEND_RESUME | WRITE_DAC | WRITE_OWNER |
                                    GENERIC_ALL | GENERIC_READ | GENERIC_WRITE;

// The process's access list as the system holds it now.
class AccessList {
public:
    AccessList()
    {
        status = GetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                 &list, nullptr, &m_descriptor);
    }
    ~AccessList() { LocalFree(m_descriptor); }
    AccessList(const AccessList&) = delete;
    AccessList& operator=(const AccessList&) = delete;

    // What its entries grant that they must not, one line each; a list that
    // cannot be read, or is missing (which grants everything), says so.
    std::string forbidden_grants() const
    {
        if (status != ERROR_SUCCESS) return "GetSecurityInfo failed: " + std::to_string(status);
        if (list == nullptr) return "no access list: everything is granted";
        std::string grants;
        for (DWORD i = 0; i < list->AceCount; ++i) {
            void* entry = nullptr;
            if (!GetAce(list, i, &entry)) return "entry " + std::to_string(i) + " unreadable";
            const auto* header = static_cast<const ACE_HEADER*>(entry);
            if (header->AceType == ACCESS_DENIED_ACE_TYPE) continue;
            if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
                grants += "entry " + std::to_string(i) + " of type " + std::to_string(header->AceType) + "\n";
                continue;
            }
            const ACCESS_MASK mask = static_cast<const ACCESS_ALLOWED_ACE*>(entry)->Mask;
            if (mask & k_forbidden) {
                char hex[16];
                snprintf(hex, sizeof hex, "%08lx", static_cast<unsigned long>(mask & k_forbidden));
                grants += "entry " + std::to_string(i) + " grants 0x" + hex + "\n";
            }
        }
        return grants;
    }

    DWORD status = ERROR_SUCCESS;
    PACL list = nullptr;

private:
    PSECURITY_DESCRIPTOR m_descriptor = nullptr;
};

// Opens the process to everyone, so that what protect_process() leaves is
// its own doing, not an earlier call's.
void open_the_process()
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;0x001fffff;;;WD)", SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
    BOOL present = FALSE, defaulted = FALSE;
    PACL list = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted));
    EXPECT_EQ(SetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, list,
                              nullptr),
              static_cast<DWORD>(ERROR_SUCCESS));
    LocalFree(descriptor);
}

TEST(ProcessProtectionWindows, TheAccessListReadBackGrantsNoMemoryOrDebugRight)
{
    open_the_process();
    EXPECT_NE(AccessList().forbidden_grants(), "") << "the check does not see an open process";

    platform::protect_process();
    EXPECT_EQ(AccessList().forbidden_grants(), "");
}

TEST(ProcessProtectionWindows, TheErrorModeHoldsTheNoDialogFlags)
{
    SetErrorMode(0);
    ASSERT_EQ(GetErrorMode(), 0u);
    platform::protect_process();
    const UINT mode = GetErrorMode();
    for (const auto& [flag, name] : {std::pair{SEM_FAILCRITICALERRORS, "SEM_FAILCRITICALERRORS"},
                                     std::pair{SEM_NOGPFAULTERRORBOX, "SEM_NOGPFAULTERRORBOX"},
                                     std::pair{SEM_NOOPENFILEERRORBOX, "SEM_NOOPENFILEERRORBOX"}}) {
        EXPECT_TRUE(mode & flag) << name << " is not set";
    }
}

TEST(ProcessProtectionWindows, ACrashGoesToTheProgramsOwnFilter)
{
    SetUnhandledExceptionFilter(nullptr);
    platform::protect_process();
    const LPTOP_LEVEL_EXCEPTION_FILTER installed = SetUnhandledExceptionFilter(nullptr);
    EXPECT_NE(installed, nullptr) << "a crash would go to Windows Error Reporting";
    SetUnhandledExceptionFilter(installed);
}

} // namespace
