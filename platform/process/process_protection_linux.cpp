#include "platform/process/process_protection.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace platform {

void protect_process()
{
    // Not dumpable: no core file whatever the core pattern, /proc/PID/mem
    // and ptrace closed to other processes of the same user.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    // And no core file even where a core pattern would take one anyway; a
    // protection of its own, taken whether or not the first one was.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
}

} // namespace platform
