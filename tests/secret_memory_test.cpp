#include "platform/process_protection.h"
#include "secure/secret_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace {

// Records when it is destroyed.
struct Witness {
    Witness(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    ~Witness() { log.push_back(name); }
    std::vector<std::string>& log;
    std::string name;
};

TEST(SecretMemory, HandsOutZeroedAlignedPiecesUntilFull)
{
    secure::SecretMemory secrets(4096);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(secrets.begin()) % 4096, 0u) << "not page-aligned";
    unsigned char* first = secrets.take(100, 1);
    unsigned char* second = secrets.take(64, 64);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second) % 64, 0u);
    EXPECT_GE(second, first + 100) << "pieces overlap";
    EXPECT_TRUE(std::all_of(second, second + 64, [](unsigned char b) { return b == 0; }));
    EXPECT_THROW(secrets.take(4096, 1), std::bad_alloc) << "more than the mapping holds";
    EXPECT_NO_THROW(secrets.take(4096 - 192, 1)) << "what is left is still there";
}

TEST(SecretMemory, MemoryTheSystemCannotGiveIsReportedNotThrown)
{
    secure::SecretMemory secrets(std::size_t{1} << 62);
    EXPECT_FALSE(secrets.mapped());
    EXPECT_EQ(secrets.size(), 0u);
}

TEST(SecretMemory, DestroysWhatItMadeNewestFirst)
{
    std::vector<std::string> log;
    {
        secure::SecretMemory secrets(4096);
        secrets.make<Witness>(log, "first");
        secrets.make<Witness>(log, "second");
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
}

// Run as root, or with the usual RLIMIT_MEMLOCK, the pages are locked; the
// end-to-end tests check a refused lock as an unprivileged user.
TEST(SecretMemory, IsLockedIntoMemory)
{
    secure::SecretMemory secrets(64 * 1024);
    EXPECT_TRUE(secrets.locked());
}

TEST(ProcessProtection, TheSystemGrantsIt)
{
    const platform::ProcessProtection protection = platform::protect_process();
    EXPECT_TRUE(protection.no_dumps);
    EXPECT_TRUE(protection.memory_closed);
}

} // namespace
