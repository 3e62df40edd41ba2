#include "secure/pages_windows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// What the recorded calls saw, in order, and how each answers.
struct RecordedCall {
    std::string name;
    HANDLE process = nullptr;
    std::uintptr_t address = 0;
    SIZE_T first = 0;  // the minimum set, or the size locked
    SIZE_T second = 0; // the maximum set
};
struct LockScript {
    SIZE_T minimum = 0;
    SIZE_T maximum = 0;
    bool get_fails = false;
    bool set_fails = false;
    bool lock_fails = false;
    std::vector<RecordedCall> calls;
};
LockScript g_script;

BOOL WINAPI recorded_get(HANDLE process, PSIZE_T minimum, PSIZE_T maximum)
{
    g_script.calls.push_back({"get", process});
    if (g_script.get_fails) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    *minimum = g_script.minimum;
    *maximum = g_script.maximum;
    return TRUE;
}

BOOL WINAPI recorded_set(HANDLE process, SIZE_T minimum, SIZE_T maximum)
{
    g_script.calls.push_back({"set", process, 0, minimum, maximum});
    if (g_script.set_fails) {
        SetLastError(ERROR_PRIVILEGE_NOT_HELD);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI recorded_lock(LPVOID address, SIZE_T size)
{
    g_script.calls.push_back({"lock", nullptr, reinterpret_cast<std::uintptr_t>(address), size});
    if (g_script.lock_fails) {
        SetLastError(ERROR_WORKING_SET_QUOTA);
        return FALSE;
    }
    return TRUE;
}

std::string names(const std::vector<RecordedCall>& calls)
{
    std::string joined;
    for (const auto& call : calls) joined += (joined.empty() ? "" : " ") + call.name;
    return joined;
}

// The pages are locked only after the minimum working set has grown by all
// of them from what it was, the maximum never below the new minimum; each
// refusal leaves the next step to be tried, and the lock's answer is the
// result. Sizes: the menu's mapping, more than the default minimum, and
// one that ends inside a page.
TEST(PageLock, TheWorkingSetGrowsByTheMappingBeforeTheLock)
{
    constexpr SIZE_T k_page = 4096;
    constexpr SIZE_T k_default_minimum = 50 * k_page;
    constexpr SIZE_T k_default_maximum = 345 * k_page;
    constexpr SIZE_T k_largest = std::numeric_limits<SIZE_T>::max();
    const struct {
        const char* name;
        SIZE_T minimum, maximum;
        std::size_t size;
        bool get_fails, set_fails, lock_fails;
        const char* calls;
        bool locked;
    } rows[] = {
        {"the menu's mapping", k_default_minimum, k_default_maximum, 60 * k_page, false, false, false, "get set lock",
         true},
        {"a mapping that ends inside a page", k_default_minimum, k_default_maximum, 2 * k_page + 1, false, false, false,
         "get set lock", true},
        {"a maximum below the new minimum", k_default_minimum, 60 * k_page, 60 * k_page, false, false, false,
         "get set lock", true},
        {"the sizes cannot be read", 0, 0, 60 * k_page, true, false, false, "get lock", true},
        {"the raise is refused", k_default_minimum, k_default_maximum, 60 * k_page, false, true, false, "get set lock",
         true},
        {"the lock is refused", k_default_minimum, k_default_maximum, 60 * k_page, false, false, true, "get set lock",
         false},
        {"both refused", k_default_minimum, k_default_maximum, 60 * k_page, false, true, true, "get set lock", false},
        // Both at the largest size would empty the working set.
        {"a minimum that cannot grow", k_largest - k_page, k_largest, 60 * k_page, false, false, false, "get lock",
         true},
    };
    alignas(4096) static unsigned char pages[1];
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        g_script = LockScript{row.minimum, row.maximum, row.get_fails, row.set_fails, row.lock_fails, {}};
        const bool locked = secure::lock_pages_with({recorded_get, recorded_set, recorded_lock}, pages, row.size);
        EXPECT_EQ(locked, row.locked);
        ASSERT_EQ(names(g_script.calls), row.calls);
        for (const auto& call : g_script.calls) {
            if (call.name == "lock") {
                EXPECT_EQ(call.address, reinterpret_cast<std::uintptr_t>(pages));
                EXPECT_EQ(call.first, row.size) << "not the whole mapping locked";
            } else {
                EXPECT_EQ(call.process, GetCurrentProcess()) << call.name << " of another process";
            }
            if (call.name != "set") continue;
            EXPECT_GE(call.first, row.minimum + row.size) << "the minimum grew by less than the mapping";
            EXPECT_LT(call.first, row.minimum + row.size + k_page) << "the minimum grew by more than its pages";
            EXPECT_GE(call.second, call.first) << "the maximum below the new minimum";
            EXPECT_GE(call.second, row.maximum) << "the maximum lowered";
        }
    }
}

} // namespace
