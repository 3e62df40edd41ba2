#include "failure/failure.h"
#include "platform/streams/console_sink_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What the scripted console write saw, and how it answers.
struct ScriptedConsole {
    std::wstring shown;         // everything written
    std::wstring room_at_write; // the room's text as the first call saw it
    DWORD units_per_call = 0;   // 0: all of it
    bool fails = false;
};
ScriptedConsole g_console;

BOOL WINAPI scripted_write(HANDLE, const void* text, DWORD size, DWORD* written, void*)
{
    const auto* wide = static_cast<const wchar_t*>(text);
    if (g_console.room_at_write.empty()) g_console.room_at_write.assign(wide, size);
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
    const std::string text = "ab\xe5\xaf\x86" "c";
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
