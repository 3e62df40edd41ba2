#include "app/start.h"
#include "platform/process/out_of_memory.h"
#include "platform/process/program_arguments_windows.h"

// The whole argument list as the system holds it, in UTF-16 (linked with
// -municode): the runtime's narrow list would have put each argument through
// the ANSI code page, where a character it lacks becomes '?'.
extern "C" int wmain(int argc, wchar_t** argv);

int wmain(int argc, wchar_t** argv)
{
    // The conversion allocates: a failure there ends the program as any
    // other lack of memory does.
    platform::end_for_lack_of_memory_on_failed_allocation();
    const platform::ProgramArguments arguments(argc, argv);
    return app::start_program(arguments.count(), arguments.values(), nullptr, arguments.problem());
}
