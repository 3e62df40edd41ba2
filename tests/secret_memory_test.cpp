#include "failure/failure.h"
#include "secure/pages.h"
#include "secure/secret_memory.h"
#include "secure/wipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace {

// Records when it is destroyed.
struct Witness {
    Witness(std::vector<std::string>& destroyed, std::string witness) : log(destroyed), name(std::move(witness)) {}
    ~Witness() { log.push_back(name); }
    Witness(const Witness&) = delete;
    Witness& operator=(const Witness&) = delete;
    std::vector<std::string>& log;
    std::string name;
};

TEST(SecretMemory, HandsOutZeroedAlignedPiecesUntilFull)
{
    secure::SecretMemory secrets(4096);
    unsigned char* first = secrets.take(100, 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % 4096, 0u) << "the mapping is not page-aligned";
    unsigned char* second = secrets.take(64, 64);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second) % 64, 0u);
    EXPECT_GE(second, first + 100) << "pieces overlap";
    EXPECT_TRUE(std::all_of(second, second + 64, [](unsigned char b) { return b == 0; }));
    EXPECT_THROW(secrets.take(4096, 1), failure::ProgramMistake) << "more than the mapping holds";
    EXPECT_NO_THROW(secrets.take(4096 - 192, 1)) << "what is left is still there";
    EXPECT_THROW(secrets.take(1, 1), failure::ProgramMistake) << "not one byte past the end";
}

// Sizes and alignments are the program's own constants: getting them wrong
// is a mistake of the program's, never reported as lack of memory.
TEST(SecretMemory, ItsOwnMistakesAreNotLackOfMemory)
{
    std::vector<std::string> log;
    secure::SecretMemory secrets(4096);
    EXPECT_THROW(secrets.take(1, 3), failure::ProgramMistake) << "not a power of two";
    EXPECT_THROW(secrets.take(1, 8192), failure::ProgramMistake) << "beyond the page the mapping is aligned to";
    EXPECT_THROW(secrets.take(1, 0), failure::ProgramMistake);
    for (int made = 0; made < 8; ++made) secrets.make<Witness>(log, "kept");
    EXPECT_THROW(secrets.make<Witness>(log, "one too many"), failure::ProgramMistake);
    EXPECT_EQ(log, std::vector<std::string>{"one too many"}) << "the object it cannot keep is destroyed at once";
    try {
        secrets.take(8192, 1);
    } catch (const failure::Failure& mistake) {
        EXPECT_EQ(mistake.status(), failure::ExitStatus::program_mistake);
        EXPECT_STREQ(mistake.message(), "internal error: the secret memory is too small");
    }
}

TEST(SecretMemory, MemoryTheSystemCannotGiveIsReportedNotThrown)
{
    secure::SecretMemory secrets(std::size_t{1} << 62);
    EXPECT_FALSE(secrets.mapped());
    EXPECT_THROW(secrets.take(1, 1), failure::ProgramMistake) << "it holds nothing";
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

// The program's own mapping is still wiped at its end, when the unmapping
// is left to the process's.
TEST(SecretMemory, LeftToTheProcesssEndItIsStillWiped)
{
    constexpr std::size_t two_pages = std::size_t{2} * 4096;
    unsigned char* pages = nullptr;
    bool locked = false;
    {
        secure::SecretMemory secrets(two_pages);
        secrets.leave_unmapping_to_exit();
        pages = secrets.take(two_pages, 64);
        std::fill(pages, pages + two_pages, 0xA5);
        locked = secrets.locked();
    }
    EXPECT_TRUE(std::all_of(pages, pages + two_pages, [](unsigned char b) { return b == 0; }));
    secure::unmap_pages(pages, two_pages, locked);
}

// Run as root, or with the usual RLIMIT_MEMLOCK, the pages are locked; the
// end-to-end tests check a refused lock as an unprivileged user.
TEST(SecretMemory, IsLockedIntoMemory)
{
    secure::SecretMemory secrets(std::size_t{64} * 1024);
    EXPECT_TRUE(secrets.locked());
}

// The words a fill expands, or any others held for one scope: each word of
// them is zero once the scope is left, whatever the type's size.
template <class Word, std::size_t N>
void expect_all_wiped()
{
    using Words = secure::WipedWords<Word, N>;
    static_assert(sizeof(Words) == N * sizeof(Word), "the words are all the type holds");
    alignas(Words) unsigned char place[sizeof(Words)];
    auto* words = new (place) Words;
    for (Word& word : *words) word = static_cast<Word>(~Word{0});
    for (std::size_t i = 0; i < N; ++i) ASSERT_EQ((*words)[i], static_cast<Word>(~Word{0})) << "word " << i;
    words->~Words();
    // The object's bytes are now plain storage again, as the destructor
    // left them: the compiler may assume nothing of them.
    asm volatile("" : : "r"(place) : "memory");
    EXPECT_TRUE(std::all_of(std::begin(place), std::end(place), [](unsigned char b) { return b == 0; }))
        << N << " words of " << sizeof(Word) << " bytes";
}

TEST(WipedWords, LeavingTheScopeWipesEveryWord)
{
    expect_all_wiped<std::uint64_t, 4>();
    expect_all_wiped<std::uint64_t, 1>();
    expect_all_wiped<std::uint32_t, 7>();
}

} // namespace
