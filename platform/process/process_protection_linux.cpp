#include "platform/process/process_protection.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace platform {

ProcessProtection protect_process()
{
    ProcessProtection protection;
    // Not dumpable: no core file whatever the core pattern, /proc/PID/mem
    // and ptrace closed to other processes of the same user.
    protection.memory_closed = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    // And no core file even where a core pattern would take one anyway; a
    // protection of its own, taken whether or not the first one was.
    const rlimit no_core{0, 0};
    protection.no_dumps = setrlimit(RLIMIT_CORE, &no_core) == 0;
    return protection;
}

} // namespace platform
