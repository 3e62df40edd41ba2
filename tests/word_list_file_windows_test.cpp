#include "failure/failure.h"
#include "platform/files/word_list_file.h"
#include "platform/process/program_arguments_windows.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// A folder of the test's own in the system's temporary folder, with files
// written in binary by their UTF-16 names; removed at the end.
class Folder {
public:
    Folder()
    {
        wchar_t temporary[MAX_PATH + 1];
        const DWORD size = GetTempPathW(MAX_PATH + 1, temporary);
        m_path = std::wstring(temporary, size) + L"quorvane-lists-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~Folder()
    {
        for (const std::wstring& file : m_files) DeleteFileW(file.c_str());
        RemoveDirectoryW(m_path.c_str());
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // The file's path in UTF-8, as the command line gives it.
    std::string write(const std::wstring& name, const std::string& bytes)
    {
        const std::wstring path = m_path + L"\\" + name;
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
        CloseHandle(file);
        m_files.push_back(path);
        return utf8(path);
    }
    std::string path() const { return utf8(m_path); }

    static std::string utf8(const std::wstring& text) { return platform::utf8_from_utf16(text).value(); }

private:
    std::wstring m_path;
    std::vector<std::wstring> m_files;
};

std::string read(const std::string& path, std::size_t limit)
{
    const std::vector<char> bytes = platform::read_word_list_file(path, limit);
    return {bytes.begin(), bytes.end()};
}

// The bytes come as they are in the file, whatever its name: CR LF and a
// byte-order mark kept for the list's reader to take out, a name beyond
// the ANSI code page (accented, Chinese, beyond the basic plane) opened as
// itself, a file of exactly the limit, an empty one.
TEST(WordListFile, ReadsTheBytesInBinaryByTheUtf16Name)
{
    Folder folder;
    const std::string crlf = "\xef\xbb\xbf"
                             "correct\r\nhorse\r\n\r\nbattery \r\nstaple\x1a\r\nlast";
    const std::string big(100000, 'w');
    const struct {
        const char* name;
        std::wstring file;
        std::string bytes;
        std::size_t limit;
    } rows[] = {
        {"CR LF lines and a byte-order mark", L"crlf.txt", crlf, 1000},
        {"a name beyond the ANSI code page", L"w\xf6rter-\x5bc6\x7801-\xd83d\xdd11.txt", "caf\xc3\xa9\nna\xc3\xafve\n",
         1000},
        {"exactly the limit, over several reads", L"big.txt", big, big.size()},
        {"empty", L"empty.txt", "", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = folder.write(row.file, row.bytes);
        EXPECT_EQ(read(path, row.limit), row.bytes);
    }
}

void expect_too_large(const std::string& path, std::size_t limit)
{
    try {
        read(path, limit);
        ADD_FAILURE() << "no BadWordList for a limit of " << limit;
    } catch (const failure::BadWordList& error) {
        EXPECT_EQ(error.status(), failure::ExitStatus::data_error);
        const std::string start = "word list " + failure::shown(path) + ": larger than ";
        EXPECT_EQ(std::string(error.message()).rfind(start, 0), 0u) << error.message();
    }
}

// A byte past the limit is a list too large, status 65, named as given.
TEST(WordListFile, AFileLargerThanTheLimitIsABadList)
{
    Folder folder;
    const std::string path = folder.write(L"big.txt", std::string(70000, 'w'));
    for (const std::size_t limit : {std::size_t{0}, std::size_t{69999}}) expect_too_large(path, limit);
}

// What cannot be opened or read is an unreadable list, status 66, with the
// system's reason (in the user's language, so only its code is checked):
// a missing file, a missing folder, a folder, an empty name, a name that
// is not UTF-8.
TEST(WordListFile, WhatCannotBeOpenedIsUnreadableWithTheSystemsReason)
{
    Folder folder;
    folder.write(L"w\xf6rter.txt", "a\nb\n");
    const struct {
        const char* name;
        std::string path;
        DWORD reason;
    } rows[] = {
        {"missing file", folder.path() + "\\missing.txt", ERROR_FILE_NOT_FOUND},
        {"missing folder", folder.path() + "\\missing\\list.txt", ERROR_PATH_NOT_FOUND},
        {"a folder", folder.path(), ERROR_ACCESS_DENIED},
        {"empty name", "", ERROR_PATH_NOT_FOUND},
        {"not UTF-8", folder.path() + "\\w\xf6rter.txt", ERROR_NO_UNICODE_TRANSLATION},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            read(row.path, 1000);
            ADD_FAILURE() << "no UnreadableWordList";
        } catch (const failure::UnreadableWordList& error) {
            EXPECT_EQ(error.status(), failure::ExitStatus::no_input);
            EXPECT_EQ(error.code(), std::error_code(static_cast<int>(row.reason), std::system_category()));
            const std::string start = "cannot read word list " + failure::shown(row.path) + ": ";
            EXPECT_EQ(std::string(error.message()).rfind(start, 0), 0u) << error.message();
            EXPECT_GT(std::string(error.message()).size(), start.size()) << "no reason";
        }
    }
}

// A pipe has no size: it is read to its end, which its writer's close
// makes (a broken pipe, not an error), or to a byte past the limit.
void serve_pipe(const std::wstring& name, const std::string& bytes, std::size_t limit, bool fits)
{
    HANDLE pipe =
        CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    std::thread writer([&] {
        ConnectNamedPipe(pipe, nullptr);
        for (std::size_t at = 0; at < bytes.size();) {
            DWORD written = 0;
            if (!WriteFile(pipe, bytes.data() + at, static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 3000)),
                           &written, nullptr)) {
                break;
            }
            at += written;
        }
        CloseHandle(pipe);
    });
    if (fits) {
        try {
            EXPECT_EQ(read(Folder::utf8(name), limit), bytes);
        } catch (const failure::Failure& error) {
            ADD_FAILURE() << error.message();
        }
    } else {
        expect_too_large(Folder::utf8(name), limit);
    }
    writer.join();
}

TEST(WordListFile, APipeIsReadToItsEndOrToTheLimit)
{
    const std::wstring name = L"\\\\.\\pipe\\quorvane-list-" + std::to_wstring(GetCurrentProcessId());
    const std::string bytes = "one\r\ntwo\r\n" + std::string(100000, 'x');
    serve_pipe(name, bytes, bytes.size(), true);
    serve_pipe(name, bytes, bytes.size() - 1, false);
}

} // namespace
