#include "app/pass_hygiene.h"
#include "app/passphrase_words.h"
#include "app/script.h"
#include "app/secret_budget.h"
#include "composer/batched_composer.h"
#include "composer/policy.h"
#include "drawing_composer.h"
#include "failure/failure.h"
#include "platform/console/console.h"
#include "randomness/pooled_random.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace {

using arguments::Passwords;
using composer::Mode;
using failure::ExitStatus;
using testing_support::ScriptedByteStream;
using testing_support::StringSink;

const std::vector<std::uint64_t> k_words = {0x0123456789abcdefULL, 0xfedcba9876543210ULL, 0x8000000000000001ULL,
                                            0x5555555555555555ULL, 0x0f0f0f0f0f0f0f0fULL};

// The route for scripts over a recording sink, the pool in secret memory as
// the program makes it.
struct Script {
    explicit Script(std::size_t capacity, std::size_t room = std::numeric_limits<std::size_t>::max(),
                    std::vector<std::uint64_t> words = k_words)
        : sink(room), owned(sink, capacity), bytes(std::move(words))
    {
    }
    ExitStatus run(const arguments::Request& request) { return app::run_script_route(request, out, errors, composer); }

    StringSink sink;
    testing_support::OwnedBuffer owned;
    output::BlockOutputBuffer& out = owned.buffer;
    testing_support::StringSink errors;
    ScriptedByteStream bytes;
    // The most any request gets.
    app::SecretBudget budget{output::k_standard_capacity, randomness::PooledRandom::k_full_capacity};
    secure::SecretMemory secrets{budget.memory_size()};
    randomness::PooledRandom& random = app::make_pooled_random(secrets, bytes, budget);
    app::SystemPassHygiene hygiene;
    composer::BatchedComposer composer{random, out, hygiene};
};

// What drawing each value writes from the same bytes in one pass: the
// passwords one after another, each with its end of line.
std::string drawn_each(Mode mode, int length, int count)
{
    ScriptedByteStream bytes(k_words);
    testing_support::OwnedRandom owned_random(bytes);
    randomness::PooledRandom& random = owned_random.random;
    testing_support::PooledDraws draws(random);
    draws.start_pass();
    std::stringbuf out;
    for (int i = 0; i < count; ++i) {
        testing_support::compose_drawing_each(mode, static_cast<std::size_t>(length), draws, out);
        out.sputc('\n');
    }
    return out.str();
}

// The passwords are the reference route's, drawn from one pass of the byte
// stream, whatever the buffer's size; the buffer goes out only when the
// next line would not fit and at the end, never at each line.
TEST(Script, WritesTheReferencePasswordsInOnePass)
{
    struct Row {
        Mode mode;
        int length;
        int count;
        std::size_t capacity;
    };
    for (const Row& row : {Row{Mode::digits, 16, 1000, output::k_standard_capacity},
                           Row{Mode::letters, 16, 1000, output::k_standard_capacity},
                           Row{Mode::mixed, 16, 1000, output::k_standard_capacity}, Row{Mode::mixed, 37, 300, 100},
                           Row{Mode::letters, 1, 5000, 64}, Row{Mode::digits, 0, 7, 64}, Row{Mode::mixed, 5, 0, 64}}) {
        SCOPED_TRACE(static_cast<int>(row.mode) * 1000 + row.length);
        Script script(row.capacity);
        EXPECT_EQ(script.run(Passwords{row.mode, row.length, row.count}), ExitStatus::success);
        EXPECT_EQ(script.sink.written, drawn_each(row.mode, row.length, row.count));
        EXPECT_EQ(script.errors.written, "");
        // As many whole lines as a block holds in each block, the rest in
        // the last; one empty block for no lines.
        const auto line = static_cast<std::size_t>(row.length) + 1;
        const auto count = static_cast<std::size_t>(row.count);
        const std::size_t per_block = row.capacity / line;
        std::vector<std::size_t> blocks(count / per_block, per_block * line);
        if (count % per_block != 0 || count == 0) blocks.push_back(count % per_block * line);
        EXPECT_EQ(script.sink.deliveries, blocks);
        // One key, however many passwords; ended, so no key stays. None
        // where nothing is drawn.
        const std::vector<std::string>& calls = script.bytes.calls;
        if (row.length == 0 || row.count == 0) {
            EXPECT_EQ(calls, std::vector<std::string>{});
            continue;
        }
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 2),
                  (std::vector<std::string>{"end", "start"}));
        EXPECT_EQ(calls.back(), "end");
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "start"), 1);
    }
}

// A policy's passwords are the reference's, checked for their classes or
// not: each goes whole into one block, which goes out early, with as many
// whole lines as it holds, rather than split one.
TEST(Script, PolicyPasswordsAreTheReferencesAndCheckedOnesStayWhole)
{
    std::vector<std::uint64_t> words(1021);
    testing_support::DeterministicWords sequence;
    for (std::uint64_t& word : words) word = sequence.next();
    using composer::CharacterClass;
    using composer::class_bit;
    const composer::ClassSet all = class_bit(CharacterClass::lower) | class_bit(CharacterClass::upper) |
                                   class_bit(CharacterClass::digit) | class_bit(CharacterClass::symbol);
    for (const bool each_class : {true, false}) {
        SCOPED_TRACE(each_class ? "-e" : "no -e");
        Passwords asked{Mode::mixed, 30, 50};
        asked.policy = composer::Policy(all, "!", "", each_class);
        Script script(100, std::numeric_limits<std::size_t>::max(), words);
        EXPECT_EQ(script.run(asked), ExitStatus::success);

        ScriptedByteStream bytes(words);
        testing_support::OwnedRandom owned_random(bytes);
        randomness::PooledRandom& random = owned_random.random;
        testing_support::PooledDraws draws(random);
        draws.start_pass();
        // The lines a block holds composed by one call, three at a time.
        std::stringbuf drawn;
        for (int done = 0; done < asked.count; done += 3) {
            testing_support::compose_drawing_each(*asked.policy, 30, std::min(3, asked.count - done), draws, drawn);
        }
        std::string lines;
        for (std::size_t at = 0; at < drawn.str().size(); at += 30) lines += drawn.str().substr(at, 30) + "\n";
        EXPECT_EQ(script.sink.written, lines);
        // Three lines of 31 to a block of 100, and the last two.
        std::vector<std::size_t> blocks(16, 93);
        blocks.push_back(62);
        EXPECT_EQ(script.sink.deliveries, blocks);
        EXPECT_EQ(std::count(script.bytes.calls.begin(), script.bytes.calls.end(), "start"), 1);
    }
}

// The pool is wiped at the end of the run, and the buffer's storage holds
// nothing of the passwords once they are written.
TEST(Script, LeavesNothingOfThePasswordsBehind)
{
    Script script(4096);
    EXPECT_EQ(script.run(Passwords{Mode::letters, 100, 10}), ExitStatus::success);
    ASSERT_FALSE(script.bytes.destinations.empty());
    for (const auto& [pool, size] : script.bytes.destinations) {
        EXPECT_TRUE(std::all_of(pool, pool + size, [](unsigned char b) { return b == 0; }));
    }
    const auto [begin, end] = script.out.free_space();
    EXPECT_EQ(end - begin, 4096);
    EXPECT_TRUE(std::all_of(begin, end, [](char c) { return c == 0; }));
}

// A random source that fails at its second read.
class FailingOnSecondRead : public randomness::ByteStream {
public:
    void start_pass() override
    {
        calls.push_back("start");
        m_words.start_pass();
    }
    void end_pass() override
    {
        calls.push_back("end");
        m_words.end_pass();
    }
    void read(unsigned char* out, std::size_t size) override
    {
        if (++m_reads == 2) throw failure::RandomSourceError("the source failed");
        m_words.read(out, size);
    }
    std::vector<std::string> calls;

private:
    ScriptedByteStream m_words{k_words};
    int m_reads = 0;
};

// A failure ends the route with its status and message; what was still in
// the buffer is not written, so no password cut short goes out with it,
// and the random source's pass is ended.
TEST(Script, FailuresEndWithTheirStatusAndWriteNothingMore)
{
    {
        StringSink sink;
        testing_support::OwnedBuffer owned_out(sink, output::k_standard_capacity);
        output::BlockOutputBuffer& out = owned_out.buffer;
        testing_support::StringSink errors;
        FailingOnSecondRead bytes;
        testing_support::OwnedRandom owned_random(bytes);
        randomness::PooledRandom& random = owned_random.random;
        app::SystemPassHygiene hygiene;
        composer::BatchedComposer composer(random, out, hygiene);
        EXPECT_EQ(app::run_script_route(Passwords{Mode::mixed, 16, 100}, out, errors, composer),
                  ExitStatus::random_source);
        EXPECT_EQ(errors.written, "quorvane: the source failed\n");
        EXPECT_EQ(sink.written, "");
        EXPECT_EQ(bytes.calls, (std::vector<std::string>{"end", "start", "end"}));
    }
    {
        // The disk fills after the first block.
        Script script(1000, 1000);
        EXPECT_EQ(script.run(Passwords{Mode::digits, 9, 1000}), ExitStatus::input_output);
        EXPECT_EQ(script.errors.written, "quorvane: write error: No space left on device\n");
        EXPECT_EQ(script.sink.written, drawn_each(Mode::digits, 9, 1000).substr(0, 1000));
        EXPECT_EQ(script.bytes.calls.back(), "end");
    }
    {
        Script script(64, 10);
        EXPECT_EQ(script.run(arguments::Help{}), ExitStatus::input_output);
        EXPECT_EQ(script.errors.written, "quorvane: write error: No space left on device\n");
    }
}

// The route for scripts wired as the program wires it for `request`, with
// the output buffer and the pool of the sizes script_budget chooses for it
// (or a buffer of `capacity` bytes, where not 0), over a sink of the
// test's and reproducible random bytes.
struct BudgetedScript {
    BudgetedScript(const arguments::Request& request, output::Sink& sink, std::size_t capacity = 0)
        : budget(sized(app::script_budget(request), capacity)),
          out(sink, app::take_output_storage(secrets, budget), budget.output_capacity)
    {
    }
    static app::SecretBudget sized(app::SecretBudget budget, std::size_t capacity)
    {
        if (capacity != 0) budget.output_capacity = capacity;
        return budget;
    }
    ExitStatus run(const arguments::Request& request) { return app::run_script_route(request, out, errors, composer); }

    app::SecretBudget budget;
    // Before the secret memory, whose end ends the pool made in it, and the
    // pool's end ends the pass of these bytes.
    testing_support::DeterministicBytes bytes;
    secure::SecretMemory secrets{budget.memory_size()};
    output::BlockOutputBuffer out;
    StringSink errors;
    randomness::PooledRandom& random = app::make_pooled_random(secrets, bytes, budget);
    app::SystemPassHygiene hygiene;
    composer::BatchedComposer composer{random, out, hygiene};
};

// Whatever block the output fails at, the blocks written before it hold
// whole lines only: a line that fits in the buffer never straddles two
// blocks, in a mode's path and in both of a policy's (with and without
// required classes), and a block holds as many lines as fit. A password
// whose line does not fit runs across blocks from the start of one, so
// what is written of it is whole blocks. The lengths, with the buffer the
// program gives each request: short ones; 63 and 65535, whose lines fill
// the 64 KiB buffer exactly; 65536, whose characters fill it and whose end
// of line does not fit; and 70000. Then buffers the program would not
// choose for the request, where the rule holds too: a free space one byte
// short of a line, and a password longer than the buffer.
TEST(Script, BlocksWrittenBeforeAFailureHoldWholeLines)
{
    using composer::CharacterClass;
    using composer::class_bit;
    const composer::ClassSet all = class_bit(CharacterClass::lower) | class_bit(CharacterClass::upper) |
                                   class_bit(CharacterClass::digit) | class_bit(CharacterClass::symbol);
    enum class Kind { mode, policy, each_class };
    struct Row {
        int length;
        int count;
        // 0: script_budget's, which is 64 KiB for all of the first rows.
        std::size_t capacity;
    };
    for (const Row& row : {Row{16, 12000, 0}, Row{17, 12000, 0}, Row{63, 3500, 0}, Row{65535, 4, 0}, Row{65536, 3, 0},
                           Row{70000, 3, 0}, Row{12, 20, 64}, Row{100, 4, 64}}) {
        const auto length = static_cast<std::size_t>(row.length);
        const auto count = static_cast<std::size_t>(row.count);
        for (const Kind kind : {Kind::mode, Kind::policy, Kind::each_class}) {
            Passwords asked{Mode::mixed, row.length, row.count};
            if (kind != Kind::mode) {
                asked.policy = composer::Policy(all, composer::k_symbols, "", kind == Kind::each_class);
            }
            // -e takes LENGTH up to 65535, whose line fits the buffer the
            // program gives it.
            const std::size_t capacity = row.capacity != 0 ? row.capacity : app::script_budget(asked).output_capacity;
            if (row.capacity == 0) {
                ASSERT_EQ(capacity, output::k_standard_capacity);
            }
            if (kind == Kind::each_class && length >= capacity) continue;
            SCOPED_TRACE("LENGTH " + std::to_string(row.length) + ", capacity " + std::to_string(capacity) + ", " +
                         (kind == Kind::mode     ? "-m"
                          : kind == Kind::policy ? "-c luds"
                                                 : "-c luds -e"));

            // What was written up to a block's end: whole lines, but for a
            // last password longer than the buffer, of which whole blocks.
            const auto holds_whole_lines = [&](std::string_view written) {
                std::size_t lines = 0;
                for (std::size_t end; (end = written.find('\n')) != std::string_view::npos; ++lines) {
                    if (end != length) {
                        ADD_FAILURE() << "line " << lines << " has " << end << " characters";
                        return;
                    }
                    written.remove_prefix(end + 1);
                }
                if (length < capacity) {
                    EXPECT_EQ(written.size(), 0u) << "a line cut after " << lines << " whole ones";
                } else {
                    EXPECT_EQ(written.size() % capacity, 0u) << "a long password not cut at a block's end";
                    EXPECT_LE(written.size(), length);
                }
            };

            // The whole output, in blocks of as many lines as fit; a
            // password longer than the buffer in whole blocks, then its
            // rest and its end of line.
            StringSink whole_sink;
            BudgetedScript whole(asked, whole_sink, row.capacity);
            ASSERT_EQ(whole.run(asked), ExitStatus::success);
            ASSERT_EQ(whole_sink.written.size(), count * (length + 1));
            std::vector<std::size_t> blocks;
            if (length < capacity) {
                const std::size_t per_block = capacity / (length + 1);
                blocks.assign(count / per_block, per_block * (length + 1));
                if (count % per_block != 0) blocks.push_back(count % per_block * (length + 1));
            } else {
                for (std::size_t line = 0; line < count; ++line) {
                    blocks.insert(blocks.end(), length / capacity, capacity);
                    blocks.push_back(length % capacity + 1);
                }
            }
            EXPECT_EQ(whole_sink.deliveries, blocks);
            ASSERT_GE(blocks.size(), 4u) << "a failure at the third block is not in the middle";

            // The same run, its output failing at the first, second or
            // third block: exactly the blocks before it go out.
            for (std::size_t failing = 1; failing <= 3; ++failing) {
                SCOPED_TRACE("failing at block " + std::to_string(failing));
                testing_support::BlockFailingSink sink(failing);
                BudgetedScript script(asked, sink, row.capacity);
                EXPECT_EQ(script.run(asked), ExitStatus::input_output);
                EXPECT_EQ(script.errors.written, "quorvane: write error: No space left on device\n");
                EXPECT_EQ(sink.calls, failing) << "written on after the failure";
                std::size_t before = 0;
                for (std::size_t block = 0; block + 1 < failing; ++block) before += blocks[block];
                // Compared whole, not printed: a failure shows the sizes.
                EXPECT_EQ(sink.written.size(), before);
                EXPECT_TRUE(sink.written == std::string_view(whole_sink.written).substr(0, before))
                    << "not the whole run's first blocks";
                holds_whole_lines(sink.written);
            }
        }
    }
}

} // namespace

// Every byte of the secret memory is locked and faulted in at the start, so
// each run asks for what its request needs: a page or so for a few
// passwords or a text, the full buffer and pool only for long output, room
// for a chosen bound only with a policy.
TEST(SecretBudget, EachRunLocksWhatItsRequestNeeds)
{
    using randomness::PooledRandom;
    constexpr std::size_t k_page = 4096;
    const app::SecretBudget full = app::menu_budget();
    EXPECT_EQ(full.output_capacity, output::k_standard_capacity);
    EXPECT_EQ(full.random_capacity.pool_bytes, PooledRandom::k_full_capacity.pool_bytes);
    EXPECT_FALSE(full.random_capacity.chosen_bounds);
    EXPECT_EQ(full.signal_stack_room, platform::signal_stack_room());

    using composer::CharacterClass;
    const composer::Policy policy(composer::class_bit(CharacterClass::lower) |
                                      composer::class_bit(CharacterClass::digit),
                                  composer::k_symbols, "", false);
    Passwords with_policy{Mode::mixed, 16, 1};
    with_policy.policy = policy;
    Passwords strength{Mode::mixed, 100000, 1};
    strength.strength = true;
    const struct {
        const char* name;
        arguments::Request request;
        std::size_t most_bytes;
        bool chosen_bounds;
    } rows[] = {
        {"one of 16", Passwords{Mode::mixed, 16, 1}, 2 * k_page, false},
        {"one of 16 with a policy", with_policy, 7 * k_page, true},
        {"-n 0 16", Passwords{Mode::mixed, 16, 0}, 2 * k_page, false},
        {"a strength", strength, 2 * k_page, false},
        {"--help", arguments::Help{}, 2 * k_page, false},
        {"a usage error", arguments::UsageError{"bad"}, 2 * k_page, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const app::SecretBudget budget = app::script_budget(row.request);
        // With what the platform's sink holds (on Windows, the copy that
        // standard output's kind needs, of a buffer this size).
        EXPECT_LE(budget.memory_size(), row.most_bytes);
        EXPECT_EQ(budget.random_capacity.chosen_bounds, row.chosen_bounds);
        EXPECT_EQ(budget.signal_stack_room, 0u) << "no signal handler, and no stack for one";
    }
    // Many passwords, or one long one: the full buffer and pool.
    for (const Passwords& many : {Passwords{Mode::digits, 16, 1000000}, Passwords{Mode::letters, 1 << 30, 1}}) {
        const app::SecretBudget budget = app::script_budget(many);
        EXPECT_EQ(budget.output_capacity, output::k_standard_capacity);
        EXPECT_EQ(budget.random_capacity.pool_bytes, PooledRandom::k_full_capacity.pool_bytes);
        EXPECT_EQ(budget.random_capacity.queue_words, PooledRandom::k_full_capacity.queue_words);
    }
    // A password checked for its classes fits the buffer whole.
    for (int length : {63, 64, 65535}) {
        Passwords checked{Mode::mixed, length, 1};
        checked.policy = policy;
        EXPECT_GT(app::script_budget(checked).output_capacity, static_cast<std::size_t>(length));
    }
}

// A run of passphrases sizes its buffer by the longest word: COUNT lines of
// LENGTH words, LENGTH - 1 delimiters and an end of line, up to 64 KiB;
// its pool holds the words' indices, and no index queue is made where none
// is drawn. Words all of the longest's size and 64 lines make every total a
// whole number of cache lines, so that no rounding hides a byte too few.
TEST(SecretBudget, PassphrasesSizeTheirLinesByTheLongestWord)
{
    using randomness::PooledRandom;
    const auto words_of = [](std::size_t length) {
        return app::PassphraseWords{words::WordList({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, {0, 4, 8}), length};
    };
    const auto asked = [](int count, std::string delimiter, bool strength = false) {
        arguments::Passphrases phrases;
        phrases.count = count;
        phrases.delimiter = std::move(delimiter);
        phrases.strength = strength;
        return phrases;
    };
    constexpr std::size_t k_lines = 64;
    const struct {
        const char* name;
        arguments::Passphrases request;
        std::size_t length;
        std::size_t output;
        unsigned indices;
    } rows[] = {
        {"64 of 3 words with a space", asked(64, " "), 3, k_lines * (3 * 4 + 2 + 1), 256},
        {"64 of 3 words with 3 bytes between", asked(64, "::x"), 3, k_lines * (3 * 4 + 2 * 3 + 1), 256},
        {"64 of 1 word: no delimiter", asked(64, "::x"), 1, k_lines * (4 + 1), 256},
        {"64 of 2 words with none between", asked(64, ""), 2, k_lines * (2 * 4 + 1), 256},
        {"64 empty lines, nothing drawn", asked(64, " "), 0, 64, 0},
        {"a strength, nothing drawn", asked(64, " ", true), 3, 64, 0},
        {"no lines", asked(0, " "), 6, 64, 0},
        {"many, up to the full buffer and index queue", asked(1000000, " "), 6, output::k_standard_capacity,
         PooledRandom::k_full_indices},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const app::PassphraseWords words = words_of(row.length);
        const app::SecretBudget budget = app::script_budget(row.request, &words);
        EXPECT_EQ(budget.output_capacity, row.output);
        EXPECT_EQ(budget.random_capacity.word_indices, row.indices);
        EXPECT_FALSE(budget.random_capacity.chosen_bounds);
    }
    // A passphrase's request without its words is the program's mistake.
    EXPECT_THROW(app::script_budget(asked(1, " ")), failure::ProgramMistake);
}
