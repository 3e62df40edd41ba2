#pragma once

#include <windows.h>

namespace platform {

// A console, as opposed to a file, a pipe or the NUL device. Asked of the
// console API: _isatty also says yes for NUL.
inline bool is_console(HANDLE handle)
{
    DWORD mode;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// Standard output is a console that does not show code page 936: the texts
// go to it as UTF-16 through the console API. Everywhere else (a 936
// console, a file, a pipe) the GBK bytes are written unchanged. Asked once
// for the process: the secret memory is sized for the sink this answer
// chooses before that sink is made, and the texts go by the same answer.
inline bool standard_output_wants_utf16()
{
    static const bool wants = is_console(GetStdHandle(STD_OUTPUT_HANDLE)) && GetConsoleOutputCP() != 936;
    return wants;
}

} // namespace platform
