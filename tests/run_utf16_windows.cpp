// Starts a program with arguments that no Unix command line can give a
// Windows process under Wine, which turns what is not UTF-8 into U+FFFD:
//   quorvane_run_utf16 PROGRAM [ARGUMENT...]
// where "\uXXXX" in an argument (four hex digits) stands for that UTF-16
// unit, a lone surrogate included. The program shares the standard handles
// and this helper ends with its exit status (or 125 when it cannot start).
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

std::wstring expanded(const wchar_t* argument)
{
    std::wstring text;
    for (const wchar_t* at = argument; *at != L'\0'; ++at) {
        if (at[0] == L'\\' && at[1] == L'u' && std::wcslen(at) >= 6) {
            text += static_cast<wchar_t>(std::wcstoul(std::wstring(at + 2, 4).c_str(), nullptr, 16));
            at += 5;
        } else {
            text += *at;
        }
    }
    return text;
}

// Quoted as the C runtime's parser reads it back: backslashes are literal
// but before a quote, where each counts double.
std::wstring quoted(const std::wstring& argument)
{
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        text.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    text.append(2 * backslashes, L'\\');
    return text + L"\"";
}

} // namespace

extern "C" int wmain(int argc, wchar_t** argv);

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) return 125;
    std::wstring command_line = quoted(argv[1]);
    for (int i = 2; i < argc; ++i) command_line += L" " + quoted(expanded(argv[i]));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        SetHandleInformation(GetStdHandle(which), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(argv[1], command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return 125;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 125;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
