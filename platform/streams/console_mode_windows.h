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

// Standard output is a console, and the code page it shows: each asked
// once for the process, as the secret memory is sized for the sink these
// answers choose before that sink is made, and the menu's texts go by the
// same answers.
inline bool standard_output_is_console()
{
    static const bool console = is_console(GetStdHandle(STD_OUTPUT_HANDLE));
    return console;
}

inline UINT standard_output_code_page()
{
    static const UINT code_page = GetConsoleOutputCP();
    return code_page;
}

// For the menu: standard output is a console that does not show code page
// 936, so the texts go to it as UTF-16 through the console API. Everywhere
// else (a 936 console, a file, a pipe) the GBK bytes are written unchanged.
inline bool standard_output_wants_utf16()
{
    return standard_output_is_console() && standard_output_code_page() != 936;
}

} // namespace platform
