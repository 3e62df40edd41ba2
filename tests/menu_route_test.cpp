#include "app/menu_route.h"
#include "app/secret_budget.h"
#include "drawing_composer.h"
#include "output/block_output_stream.h"
#include "randomness/pooled_random.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using testing_support::RecordingConsole;
using testing_support::ScriptedByteStream;
using testing_support::StringSink;

const menu::ConsoleTexts k_texts{"B", "H", "N", "M?", "L?", "P:", "any key"};

const std::vector<std::uint64_t> k_words = {0x0123456789abcdefULL, 0xfedcba9876543210ULL, 0x8000000000000001ULL,
                                            0x5555555555555555ULL, 0x0f0f0f0f0f0f0f0fULL};

// The menu route's own wiring over recording pieces.
struct WiredMenuRoute {
    explicit WiredMenuRoute(std::size_t capacity) : owned(sink, capacity), console(out) {}
    failure::ExitStatus run(const std::string& input)
    {
        std::istringstream in(input);
        return app::run_menu_route(in, out, errors, console, random, k_texts);
    }

    StringSink sink;
    testing_support::OwnedStream owned;
    output::BlockOutputStream& out = owned.stream;
    std::ostringstream errors;
    RecordingConsole console;
    ScriptedByteStream bytes{k_words};
    secure::SecretMemory secrets{app::menu_budget().memory_size()};
    randomness::PooledRandom& random = app::make_pooled_random(secrets, bytes, app::menu_budget());
};

std::vector<std::string> passwords_in(const std::string& transcript)
{
    std::vector<std::string> found;
    const std::string caption = "L?P:", after = "\n<pause>";
    for (std::size_t at = transcript.find(caption); at != std::string::npos; at = transcript.find(caption, at)) {
        at += caption.size();
        const std::size_t end = transcript.find(after, at);
        if (end == std::string::npos) break;
        found.push_back(transcript.substr(at, end - at));
    }
    return found;
}

// The passwords the reference route writes from the same bytes.
std::vector<std::string> drawn_each(const std::vector<std::pair<composer::Mode, int>>& passes)
{
    ScriptedByteStream bytes(k_words);
    testing_support::OwnedRandom owned_random(bytes);
    randomness::PooledRandom& random = owned_random.random;
    testing_support::PooledDraws draws(random);
    std::vector<std::string> found;
    for (const auto& [mode, length] : passes) {
        draws.start_pass();
        std::stringbuf out;
        testing_support::compose_drawing_each(mode, static_cast<std::size_t>(length), draws, out);
        found.push_back(out.str());
        draws.end_pass();
    }
    return found;
}

// The program composes in batches committed to the output buffer, not a
// character at a time, and writes what the reference route writes.
TEST(MenuRoute, TheProgramsWiringComposesInBatches)
{
    WiredMenuRoute route(256);
    EXPECT_EQ(route.run("1\n1000\n2\n1000\n3\n1000\n4\n"), failure::ExitStatus::success);
    const std::vector<std::string> found = passwords_in(route.sink.written);
    EXPECT_EQ(
        found,
        drawn_each({{composer::Mode::digits, 1000}, {composer::Mode::letters, 1000}, {composer::Mode::mixed, 1000}}));
    // Runs are cut by the buffer's 256 bytes and by the queues; one
    // character at a time would commit nothing.
    EXPECT_GE(route.out.buffer().runs_committed(), 3 * 1000 / 256);
    EXPECT_LT(route.out.buffer().runs_committed(), 3 * 1000 / 8);
    EXPECT_EQ(route.errors.str(), "");
}

// The lifecycle, from the menu loop down to the byte stream: a fresh
// stream for each password, ended once it is complete; nothing is fetched
// for an empty password or a choice that leaves.
TEST(MenuRoute, EachPassStartsAndEndsTheByteStream)
{
    WiredMenuRoute route(4096);
    EXPECT_EQ(route.run("1\n5\n3\n0\n2\n-4\n3\n7\n4\n"), failure::ExitStatus::success);
    EXPECT_EQ(route.bytes.calls,
              (std::vector<std::string>{"end", "start", "read 64", "end", "end", "start", "read 64", "end"}));
    EXPECT_EQ(route.sink.written.substr(0, 14), "<title><clear>");
}

// Fails at the third read of random bytes: a refill in the middle of a
// long password.
class FailingAtThirdRead : public ScriptedByteStream {
public:
    FailingAtThirdRead() : ScriptedByteStream(k_words) {}
    void read(unsigned char* out, std::size_t size) override
    {
        if (++m_reads == 3) throw failure::RandomSourceError("gone");
        ScriptedByteStream::read(out, size);
    }

private:
    int m_reads = 0;
};

// The part of a password drawn before a failure is dropped by the wiring
// itself: a flush after the route, as a terminal's console makes when it
// is destroyed, writes nothing of it.
TEST(MenuRoute, AFailedPasswordStaysUnwrittenAfterTheRoute)
{
    StringSink sink;
    testing_support::OwnedStream owned_out(sink, 4096);
    output::BlockOutputStream& out = owned_out.stream;
    RecordingConsole console(out);
    std::ostringstream errors;
    FailingAtThirdRead bytes;
    testing_support::OwnedRandom owned_random(bytes);
    randomness::PooledRandom& random = owned_random.random;
    std::istringstream in("1\n3000\n4\n");
    EXPECT_EQ(app::run_menu_route(in, out, errors, console, random, k_texts), failure::ExitStatus::random_source);
    out.flush();
    EXPECT_EQ(sink.written, "<title><clear>B\nH\nN\n\nM?L?P:");
    EXPECT_EQ(errors.str(), "quorvane: gone\n");
    EXPECT_EQ(bytes.calls.back(), "end");
}

} // namespace
