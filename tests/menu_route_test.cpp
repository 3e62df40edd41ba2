#include "app/menu_route.h"
#include "app/pass_hygiene.h"
#include "app/script.h"
#include "app/secret_budget.h"
#include "composer/batched_composer.h"
#include "drawing_composer.h"
#include "output/block_output_stream.h"
#include "pool_storage.h"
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
        return app::run_menu_route(in, out, errors, console, random, k_texts, hygiene);
    }

    StringSink sink;
    testing_support::OwnedStream owned;
    output::BlockOutputStream& out = owned.stream;
    std::ostringstream errors;
    RecordingConsole console;
    ScriptedByteStream bytes{k_words};
    secure::SecretMemory secrets{app::menu_budget().memory_size()};
    randomness::PooledRandom& random = app::make_pooled_random(secrets, bytes, app::menu_budget());
    app::SystemPassHygiene hygiene;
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
    app::SystemPassHygiene hygiene;
    EXPECT_EQ(app::run_menu_route(in, out, errors, console, random, k_texts, hygiene),
              failure::ExitStatus::random_source);
    out.flush();
    EXPECT_EQ(sink.written, "<title><clear>B\nH\nN\n\nM?L?P:");
    EXPECT_EQ(errors.str(), "quorvane: gone\n");
    EXPECT_EQ(bytes.calls.back(), "end");
}

// Fails its `failing`th read of random bytes, recorded as "read failed".
class FailingRead : public ScriptedByteStream {
public:
    explicit FailingRead(int failing) : ScriptedByteStream(k_words), m_failing(failing) {}
    void read(unsigned char* out, std::size_t size) override
    {
        if (++m_reads == m_failing) {
            calls.push_back("read failed");
            throw failure::RandomSourceError("gone");
        }
        ScriptedByteStream::read(out, size);
    }

private:
    int m_reads = 0;
    int m_failing;
};

// A pool with room for every queue, the chosen bound's too.
constexpr randomness::PooledRandom::Capacity k_every_queue{randomness::PooledRandom::k_full_capacity.pool_bytes,
                                                           randomness::PooledRandom::k_full_capacity.queue_words, true};

// Writes the end of each pass into the byte stream's own record, after
// its "end": "registers" once the pool and every queue are wiped by then,
// "registers before the pool's wipes" otherwise; then "stack".
class RecordingHygiene final : public composer::PassHygiene {
public:
    RecordingHygiene(ScriptedByteStream& bytes, testing_support::OwnedRandom& pool) : m_bytes(bytes), m_pool(pool) {}
    void clear_registers() override
    {
        const bool wiped = testing_support::unwiped(m_pool.random, m_pool.storage.data(), k_every_queue).empty();
        m_bytes.calls.push_back(wiped ? "registers" : "registers before the pool's wipes");
    }
    void wipe_signal_stack() override { m_bytes.calls.push_back("stack"); }

private:
    ScriptedByteStream& m_bytes;
    testing_support::OwnedRandom& m_pool;
};

// The calls with each run of reads that went well as one "read": their
// number depends on the sizes of the refills.
std::vector<std::string> reads_joined(const std::vector<std::string>& calls)
{
    std::vector<std::string> kept;
    for (const std::string& call : calls) {
        const bool read = call.rfind("read ", 0) == 0 && call != "read failed";
        if (!read) kept.push_back(call);
        else if (kept.empty() || kept.back() != "read") kept.emplace_back("read");
    }
    return kept;
}

// Every pass on both routes, one whose start fails included, ends with the
// pool's wipes and the byte stream's end, then the registers, then the
// signal stack. (Each pass's start begins with an end of its own: nothing
// of an earlier pass is held.)
TEST(PassHygiene, EveryPassOnBothRoutesEndsWithThePoolsWipesThenTheRegistersThenTheSignalStack)
{
    const std::vector<std::string> pass = {"end", "start", "read", "end", "registers", "stack"};
    const std::vector<std::string> failed_start = {"end", "start", "read failed", "end", "registers", "stack"};
    const std::vector<std::string> failed_refill = {"end", "start", "read", "read failed", "end", "registers", "stack"};
    const auto joined = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    using arguments::Passwords;
    using composer::Mode;
    Passwords policy_passwords{Mode::mixed, 20, 500};
    policy_passwords.policy.emplace(composer::class_bit(composer::CharacterClass::lower) |
                                        composer::class_bit(composer::CharacterClass::digit),
                                    "", "", true);
    const struct {
        const char* name;
        std::string menu_input;     // the menu route's, or
        arguments::Request request; // the route for scripts'
        int failing_read;           // 0 for none
        std::vector<std::string> calls;
    } rows[] = {
        {"menu, two passwords", "1\n5\n3\n70\n4\n", {}, 0, joined({pass, pass})},
        {"menu, the second pass's start fails", "1\n5\n2\n5\n4\n", {}, 2, joined({pass, failed_start})},
        {"menu, a refill fails", "3\n3000\n4\n", {}, 2, failed_refill},
        {"script, a mode", "", Passwords{Mode::letters, 16, 2000}, 0, pass},
        {"script, a policy", "", policy_passwords, 0, pass},
        {"script, the start fails", "", Passwords{Mode::digits, 16, 10}, 1, failed_start},
        {"script, a refill fails", "", policy_passwords, 3, failed_refill},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FailingRead bytes(row.failing_read);
        testing_support::OwnedRandom pool(bytes, k_every_queue);
        RecordingHygiene hygiene(bytes, pool);
        StringSink sink;
        if (!row.menu_input.empty()) {
            testing_support::OwnedStream owned_out(sink, 4096);
            RecordingConsole console(owned_out.stream);
            std::istringstream in(row.menu_input);
            std::ostringstream errors;
            app::run_menu_route(in, owned_out.stream, errors, console, pool.random, k_texts, hygiene);
        } else {
            testing_support::OwnedBuffer owned_out(sink, 4096);
            composer::BatchedComposer composer(pool.random, owned_out.buffer, hygiene);
            StringSink errors;
            app::run_script_route(row.request, owned_out.buffer, errors, composer);
        }
        EXPECT_EQ(reads_joined(bytes.calls), row.calls);
        EXPECT_EQ(bytes.calls.back(), "stack");
    }
}

} // namespace
