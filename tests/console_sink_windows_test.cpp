#include "failure/failure.h"
#include "output/block_output_buffer.h"
#include "platform/streams/console_sink_windows.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What the scripted console write saw, and how it answers.
struct ScriptedConsole {
    std::wstring shown;         // everything written
    std::wstring room_at_write; // the room's text as the first call saw it
    DWORD units_per_call = 0;   // 0: all of it
    bool fails = false;
    // When set, each write of a block checks that the room past the block's
    // text holds nothing left from an earlier one.
    const wchar_t* room = nullptr;
    std::size_t room_units = 0;
    int writes_over_stale_room = 0;
};
ScriptedConsole g_console;

BOOL WINAPI scripted_write(HANDLE, const void* text, DWORD size, DWORD* written, void*)
{
    const auto* wide = static_cast<const wchar_t*>(text);
    if (g_console.room_at_write.empty()) g_console.room_at_write.assign(wide, size);
    if (wide == g_console.room &&
        !std::all_of(wide + size, wide + g_console.room_units, [](wchar_t unit) { return unit == 0; })) {
        ++g_console.writes_over_stale_room;
    }
    if (g_console.fails) {
        SetLastError(ERROR_NO_DATA);
        return FALSE;
    }
    const DWORD taken = g_console.units_per_call == 0 ? size : std::min(size, g_console.units_per_call);
    g_console.shown.append(wide, taken);
    *written = taken;
    return TRUE;
}

class ConsoleSinkTest : public testing::Test {
protected:
    void SetUp() override { g_console = ScriptedConsole{}; }

    bool room_is_wiped() const
    {
        return std::all_of(room.begin(), room.end(), [](wchar_t unit) { return unit == 0; });
    }

    std::vector<wchar_t> room = std::vector<wchar_t>(64, L'\0');
    platform::ConsoleSink sink{nullptr, room.data(), room.size(), scripted_write};
};

// "密" is E5 AF 86 in UTF-8.
TEST_F(ConsoleSinkTest, WritesUtf16AndWipesTheRoom)
{
    const std::string text = "ab\xe5\xaf\x86"
                             "c";
    g_console.units_per_call = 1;
    EXPECT_EQ(sink.deliver(text.data(), text.size()), 0u);
    EXPECT_EQ(g_console.shown, L"ab\u5bc6c");
    EXPECT_EQ(g_console.room_at_write, L"ab\u5bc6c") << "the text is made in the room given";
    EXPECT_TRUE(room_is_wiped());
}

TEST_F(ConsoleSinkTest, KeepsACharacterCutByTheBlocksEndForTheNext)
{
    const std::string cut = "a\xe5\xaf";
    EXPECT_EQ(sink.deliver(cut.data(), cut.size()), 2u);
    EXPECT_EQ(g_console.shown, L"a");
    EXPECT_TRUE(room_is_wiped());
    const std::string only_the_start = "\xe5";
    EXPECT_EQ(sink.deliver(only_the_start.data(), only_the_start.size()), 1u);
    EXPECT_EQ(g_console.shown, L"a");
}

// As the program uses the sink, behind the output buffer: blocks of 8 bytes
// cut "密" (3 bytes) after its first byte, after its second, and not at all;
// each cut character goes out whole at the start of the next block, and each
// block's write finds nothing of the one before in the room.
TEST_F(ConsoleSinkTest, ThroughTheBufferACutCharacterGoesOutWithTheNextBlock)
{
    std::string text;
    std::wstring wide;
    for (int i = 0; i < 12; ++i) {
        const std::string ascii(static_cast<std::size_t>(i % 4), static_cast<char>('a' + i));
        text += ascii + "\xe5\xaf\x86";
        wide += std::wstring(ascii.begin(), ascii.end()) + L"\u5bc6";
    }
    g_console.room = room.data();
    g_console.room_units = room.size();
    {
        testing_support::OwnedStream owned(sink, 8);
        owned.stream << text << std::flush;
    }
    EXPECT_EQ(g_console.shown, wide);
    EXPECT_EQ(g_console.writes_over_stale_room, 0);
    EXPECT_TRUE(room_is_wiped());
}

TEST_F(ConsoleSinkTest, AFailedWriteIsAWriteErrorAndStillWipesTheRoom)
{
    g_console.fails = true;
    const std::string text = "Kx7q";
    try {
        sink.deliver(text.data(), text.size());
        ADD_FAILURE() << "no WriteError";
    } catch (const failure::WriteError& error) {
        EXPECT_EQ(error.code(), std::error_code(ERROR_NO_DATA, std::system_category()));
        EXPECT_EQ(std::string(error.what()).rfind("write error: ", 0), 0u) << error.what();
    }
    EXPECT_EQ(g_console.room_at_write, L"Kx7q");
    EXPECT_TRUE(room_is_wiped());
}

TEST(ConsoleSink, WipesItsWholeRoomAtTheEnd)
{
    std::vector<wchar_t> room(16, L'\0');
    {
        platform::ConsoleSink sink(nullptr, room.data(), room.size(), scripted_write);
        std::fill(room.begin(), room.end(), L'x');
    }
    EXPECT_TRUE(std::all_of(room.begin(), room.end(), [](wchar_t unit) { return unit == 0; }));
}

} // namespace
