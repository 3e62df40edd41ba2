#include "app/secret_budget.h"
#include "arguments/command_line.h"
#include "platform/streams/standard_output.h"
#include "platform/streams/standard_output_windows.h"
#include "secure/secret_memory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::OutputKind;

// What each kind's write call was given.
struct Written {
    std::wstring console;
    std::string file;
};
Written g_written;

BOOL WINAPI console_write(HANDLE, const void* text, DWORD size, DWORD* written, void*)
{
    g_written.console.append(static_cast<const wchar_t*>(text), size);
    *written = size;
    return TRUE;
}

BOOL WINAPI file_write(HANDLE, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED)
{
    g_written.file.append(static_cast<const char*>(data), size);
    *written = size;
    return TRUE;
}

// Each kind of standard output takes the room of its own copy only, sized to
// the largest block: a secret memory of exactly sink_room() bytes holds the
// sink, and a full block of the kind's worst case (a unit for each byte; an
// end of line for each byte) goes out whole through the kind's own call.
// The blocks: `quorvane 16`'s buffer, and the menu's full one.
TEST(StandardOutputSink, EachKindTakesOnlyTheRoomItsBlocksNeed)
{
    const std::size_t script_block =
        app::script_budget(arguments::Passwords{composer::Mode::mixed, 16, 1}).output_capacity;
    const std::size_t menu_block = app::menu_budget().output_capacity;
    for (const OutputKind kind : {OutputKind::utf16_console, OutputKind::crlf_bytes}) {
        const bool console = kind == OutputKind::utf16_console;
        for (const std::size_t block : {script_block, menu_block}) {
            SCOPED_TRACE(std::string(console ? "a console" : "a file or pipe") + ", blocks of " +
                         std::to_string(block));
            g_written = Written{};
            secure::SecretMemory secrets(platform::sink_room(kind, block));
            ASSERT_TRUE(secrets.mapped());
            const auto sink = platform::make_sink(kind, nullptr, secrets, block, console_write, file_write);
            const std::string worst(block, console ? 'a' : '\n');
            EXPECT_EQ(sink->deliver(worst.data(), worst.size()), 0u);
            if (console) {
                EXPECT_EQ(g_written.console, std::wstring(block, L'a'));
                EXPECT_EQ(g_written.file, "");
            } else {
                std::string crlf;
                for (std::size_t i = 0; i < block; ++i) crlf += "\r\n";
                EXPECT_EQ(g_written.file, crlf);
                EXPECT_EQ(g_written.console, L"");
            }
        }
    }
}

// The mapping each route makes, for each kind standard output may be: the
// route for scripts' `quorvane 16` takes one page, as on Linux, and the
// menu less than its pages with both copies would be, within what a raised
// working set can lock.
TEST(StandardOutputSink, TheMappingIsSizedToTheRouteAndTheKind)
{
    constexpr std::size_t k_page = 4096;
    const struct {
        const char* name;
        app::SecretBudget budget;
        std::size_t most_pages;
    } rows[] = {
        {"quorvane 16", app::script_budget(arguments::Passwords{composer::Mode::mixed, 16, 1}), 1},
        {"the menu", app::menu_budget(), 60},
    };
    for (const auto& row : rows) {
        // The budget as it would be were standard output of each kind.
        const std::size_t without_sink =
            row.budget.memory_size() -
            platform::standard_output_sink_room(row.budget.output_capacity, row.budget.output_text);
        for (const OutputKind kind : {OutputKind::utf16_console, OutputKind::crlf_bytes}) {
            SCOPED_TRACE(std::string(row.name) + (kind == OutputKind::utf16_console ? " on a console" : " to a file"));
            const std::size_t size = without_sink + platform::sink_room(kind, row.budget.output_capacity);
            EXPECT_LE(size, row.most_pages * k_page);
        }
    }
}

// The sink each route's output gets on each kind of standard output: a
// console of any code page takes the route for scripts' UTF-8 as UTF-16
// (its words may be any character), while the menu keeps the bytes for a
// console of code page 936, whose texts are GBK for it; a file or a pipe
// takes the bytes with CR LF whatever the route.
TEST(StandardOutputSink, EachRouteAndConsoleGetsItsKind)
{
    using platform::OutputText;
    const struct {
        const char* name;
        OutputText text;
        bool console;
        UINT code_page;
        OutputKind kind;
    } rows[] = {
        {"script route, console of 437", OutputText::utf8, true, 437, OutputKind::utf16_console},
        {"script route, console of 936", OutputText::utf8, true, 936, OutputKind::utf16_console},
        {"script route, console of 65001", OutputText::utf8, true, 65001, OutputKind::utf16_console},
        {"script route, console of 1252", OutputText::utf8, true, 1252, OutputKind::utf16_console},
        {"script route, file or pipe", OutputText::utf8, false, 936, OutputKind::crlf_bytes},
        {"menu, console of 437", OutputText::console_texts, true, 437, OutputKind::utf16_console},
        {"menu, console of 65001", OutputText::console_texts, true, 65001, OutputKind::utf16_console},
        {"menu, console of 936", OutputText::console_texts, true, 936, OutputKind::crlf_bytes},
        {"menu, file or pipe", OutputText::console_texts, false, 437, OutputKind::crlf_bytes},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(platform::output_kind(row.text, row.console, row.code_page), row.kind) << row.name;
    }
}

} // namespace
