#include "platform/process/process_protection.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

namespace platform {

namespace {

// A crash ends the process at once, before Windows Error Reporting can
// show a dialog or take a dump of its memory.
LONG WINAPI end_without_report(EXCEPTION_POINTERS* exception)
{
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

void protect_process()
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(end_without_report);

    // The process object's access list, as password managers set theirs: its
    // owner may wait for it, ask its state and end it, nothing more; above
    // all not read its memory (PROCESS_VM_READ) or debug it.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;0x00101001;;;OW)", SDDL_REVISION_1, &descriptor,
                                                             nullptr)) { // SYNCHRONIZE, QUERY_LIMITED, TERMINATE
        BOOL present = FALSE, defaulted = FALSE;
        PACL access = nullptr;
        if (GetSecurityDescriptorDacl(descriptor, &present, &access, &defaulted) && present) {
            SetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT,
                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, access,
                            nullptr);
        }
        LocalFree(descriptor);
    }
}

} // namespace platform
