#include "composer/batched_composer.h"
#include "composer/passphrase_composer.h"
#include "drawing_composer.h"
#include "failure/failure.h"
#include "output/block_output_buffer.h"
#include "randomness/pooled_random.h"
#include "test_doubles.h"
#include "word_lists.h"
#include "words/word_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

using randomness::PooledRandom;
using testing_support::ScriptedRandom;

using testing_support::list_of;

// `count` distinct words: each a distinct run of letters, most of them
// padded to 1 to 12 bytes, one in 50 to 17 to 40 (past the 16 bytes a
// word is copied as), some padded with a two-byte character; the last
// words unpadded and short, so that the copies next to the end of the
// list's bytes are made.
words::WordList varied_list(std::uint32_t count)
{
    std::vector<std::string> words;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string word;
        for (std::uint32_t n = i;; n /= 26) {
            word += static_cast<char>('a' + n % 26);
            if (n < 26) break;
        }
        if (i + 8 < count) {
            const std::size_t length = i % 50 == 7 ? 17 + i % 24 : 1 + i * 7 % 12;
            const char* const pad = i % 3 == 0 ? "\xc3\xa9" : ".";
            while (word.size() < length) word += pad;
        }
        words.push_back(word);
    }
    return list_of(words);
}

// Ends a pass with nothing to clear: the pool's own wipes are tested
// elsewhere.
class NoHygiene final : public composer::PassHygiene {
public:
    void clear_registers() override {}
    void wipe_signal_stack() override {}
};

// The reference, through its Composer: each index drawn in turn below the
// list's size, its word written, then the delimiter or "\n".
TEST(DrawingPassphrases, DrawEachIndexAndWriteItsWord)
{
    const words::WordList list = list_of({"ant", "bee", "cat"});
    const struct {
        const char* name;
        std::string delimiter;
        std::size_t words, lines;
        std::vector<std::uint32_t> draws;
        std::string expected;
    } rows[] = {
        {"three words, a space between", " ", 3, 1, {2, 0, 1}, "cat ant bee\n"},
        {"no delimiter", "", 2, 2, {0, 0, 1, 2}, "antant\nbeecat\n"},
        {"a delimiter of two bytes",
         "\xc2\xb7",
         2,
         1,
         {1, 1},
         "bee\xc2\xb7"
         "bee\n"},
        {"one word a line", "-", 1, 3, {0, 1, 2}, "ant\nbee\ncat\n"},
        {"no words: empty lines, nothing drawn", "-", 0, 3, {}, "\n\n\n"},
        {"no lines", "-", 4, 0, {}, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedRandom random(row.draws);
        std::ostringstream out;
        testing_support::DrawingComposer composer(random, out);
        composer.start_pass();
        composer.write_passphrases({list, row.delimiter, row.words}, row.lines);
        EXPECT_EQ(out.str(), row.expected);
        EXPECT_EQ(random.bounds, std::vector<std::uint32_t>(row.draws.size(), 3));
    }
}

// The lines of `written` and the blocks its deliveries cut it into keep
// the rule: a line no longer than the buffer lies in one block; a longer
// one starts a block, and the blocks that end inside it are whole (its
// tail may share a block with the lines after it); and a block goes
// out before it is full only when the line after it would not fit.
void expect_lines_kept_whole(const std::string& written, const std::vector<std::size_t>& deliveries,
                             std::size_t capacity)
{
    std::vector<std::size_t> boundaries{0};
    for (std::size_t size : deliveries) boundaries.push_back(boundaries.back() + size);
    ASSERT_EQ(boundaries.back(), written.size());
    for (std::size_t size : deliveries) ASSERT_LE(size, capacity);
    const auto line_end = [&](std::size_t start) { return written.find('\n', start) + 1; };
    for (std::size_t start = 0; start < written.size(); start = line_end(start)) {
        const std::size_t end = line_end(start);
        ASSERT_NE(end, 0u) << "a line without its end at " << start;
        const auto inside =
            std::find_if(boundaries.begin(), boundaries.end(), [&](std::size_t b) { return b > start && b < end; });
        if (end - start <= capacity) {
            ASSERT_EQ(inside, boundaries.end())
                << "the line at " << start << " (" << end - start << " bytes) straddles the block end at " << *inside;
        } else {
            ASSERT_TRUE(std::binary_search(boundaries.begin(), boundaries.end(), start))
                << "the line at " << start << ", longer than the buffer, does not start a block";
            for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
                if (boundaries[i] >= start && boundaries[i + 1] < end) {
                    ASSERT_EQ(boundaries[i + 1] - boundaries[i], capacity) << "a part of the line at " << start;
                }
            }
        }
    }
    // Every block but the last: full, or followed by a line that does not
    // fit in what it left free.
    for (std::size_t i = 1; i + 1 < boundaries.size(); ++i) {
        const std::size_t block = boundaries[i] - boundaries[i - 1];
        if (block == capacity) continue;
        const std::size_t next_line = line_end(boundaries[i]) - boundaries[i];
        ASSERT_GT(block + next_line, capacity) << "the block ending at " << boundaries[i] << " went out early";
    }
}

// The program's route writes what the reference writes, from the same
// bytes, for lists on both sides of the policies' largest bound and of
// 2^16, delimiters of 0, 1, 2 and more than 8 bytes, lines of no word, one,
// six and more than the smaller buffers hold, and buffers small enough
// that lines meet the ends of blocks all the time; and its blocks keep the
// lines whole.
TEST(Passphrases, BatchesWriteWhatDrawingEachWrites)
{
    const std::vector<std::uint64_t> stream = [] {
        std::vector<std::uint64_t> words;
        testing_support::DeterministicWords sequence(0x243f6a8885a308d3ULL);
        words.reserve(4099);
        for (int i = 0; i < 4099; ++i) words.push_back(sequence.next());
        return words;
    }();
    NoHygiene hygiene;
    for (const std::uint32_t size : {2u, 5u, 94u, 95u, 7776u, 65537u}) {
        const words::WordList list = varied_list(size);
        for (const std::string delimiter : {"", "-", "\xe2\x80\x94", "<<between>>"}) {
            for (const std::size_t words : {0, 1, 6, 300}) {
                const std::size_t lines = words == 0 ? 50 : std::max<std::size_t>(3, 2000 / words);
                for (const std::size_t capacity :
                     {std::size_t{61}, std::size_t{200}, std::size_t{4096}, output::k_standard_capacity}) {
                    SCOPED_TRACE("list of " + std::to_string(size) + ", delimiter '" + delimiter + "', " +
                                 std::to_string(words) + " words, buffer " + std::to_string(capacity));
                    const PooledRandom::Capacity pool = PooledRandom::capacity_for(0, false, words * lines);
                    testing_support::ScriptedByteStream batched_bytes(stream), drawn_bytes(stream);
                    testing_support::OwnedRandom batched_random(batched_bytes, pool), drawn_random(drawn_bytes, pool);
                    testing_support::StringSink sink;
                    testing_support::OwnedBuffer buffer(sink, capacity);
                    composer::BatchedComposer batched(batched_random.random, buffer.buffer, hygiene);
                    std::ostringstream drawn;
                    testing_support::PooledDraws drawn_draws(drawn_random.random);
                    testing_support::DrawingComposer drawing(drawn_draws, drawn);
                    const composer::Passphrase passphrase{list, delimiter, words};
                    {
                        const composer::Pass pass(batched);
                        batched.write_passphrases(passphrase, lines);
                        buffer.buffer.flush();
                    }
                    {
                        const composer::Pass pass(drawing);
                        drawing.write_passphrases(passphrase, lines);
                    }
                    const std::string each = drawn.str();
                    ASSERT_EQ(static_cast<std::size_t>(std::count(each.begin(), each.end(), '\n')), lines);
                    const auto difference =
                        std::mismatch(sink.written.begin(), sink.written.end(), each.begin(), each.end());
                    ASSERT_TRUE(difference.first == sink.written.end() && difference.second == each.end())
                        << "first difference at " << difference.first - sink.written.begin();
                    EXPECT_EQ(batched_bytes.calls, drawn_bytes.calls) << "the routes took different bytes";
                    expect_lines_kept_whole(sink.written, sink.deliveries, capacity);
                }
            }
        }
    }
}

// Words of three bytes with "-" between them: a line of n words is 4n
// bytes, whatever is drawn, so the blocks are known in advance.
struct BlockRow {
    const char* name;
    std::size_t capacity;
    // Calls of the composer, each (words, lines), one after the other.
    std::vector<std::pair<std::size_t, std::size_t>> calls;
    std::vector<std::size_t> blocks;
};

const BlockRow k_block_rows[] = {
    {"lines that fill the blocks exactly", 24, {{3, 4}}, {24, 24}},
    {"a line that does not fit starts the next block", 30, {{3, 5}}, {24, 24, 12}},
    {"a line of exactly the free space", 36, {{2, 1}, {3, 1}, {4, 1}, {3, 1}}, {36, 12}},
    {"lines as long as the buffer", 12, {{3, 3}}, {12, 12, 12}},
    {"lines a byte longer than the buffer, each from a block's start", 11, {{3, 3}}, {11, 1, 11, 1, 11, 1}},
    {"a line longer than the buffer after short ones", 30, {{1, 2}, {10, 1}, {1, 2}}, {8, 30, 18}},
    {"empty lines", 4, {{0, 5}}, {4, 1}},
};

class PassphraseBlocks : public testing::TestWithParam<BlockRow> {};

void write_calls(const BlockRow& row, output::BlockOutputBuffer& buffer, PooledRandom& random)
{
    const words::WordList list = list_of({"aaa", "bbb", "ccc", "ddd", "eee"});
    for (const auto& [words, lines] : row.calls)
        composer::compose_passphrases({list, "-", words}, lines, random, buffer);
    buffer.flush();
}

TEST_P(PassphraseBlocks, LinesGoOutInTheirBlocks)
{
    const BlockRow& row = GetParam();
    testing_support::DeterministicBytes bytes;
    testing_support::OwnedRandom random(bytes, PooledRandom::capacity_for(0, false, 100));
    random.random.start_pass();
    testing_support::StringSink sink;
    testing_support::OwnedBuffer buffer(sink, row.capacity);
    write_calls(row, buffer.buffer, random.random);
    EXPECT_EQ(sink.deliveries, row.blocks);
    expect_lines_kept_whole(sink.written, sink.deliveries, row.capacity);
}

// A write refused at the first, second or third block leaves the blocks
// before it: whole lines, and whole blocks of a line longer than the
// buffer.
TEST_P(PassphraseBlocks, ARefusedBlockLeavesTheBlocksBeforeIt)
{
    const BlockRow& row = GetParam();
    testing_support::DeterministicBytes bytes;
    testing_support::OwnedRandom random(bytes, PooledRandom::capacity_for(0, false, 100));
    random.random.start_pass();
    testing_support::StringSink whole;
    {
        testing_support::OwnedBuffer buffer(whole, row.capacity);
        write_calls(row, buffer.buffer, random.random);
    }
    for (std::size_t failing = 1; failing <= std::min<std::size_t>(3, row.blocks.size()); ++failing) {
        SCOPED_TRACE("refused at block " + std::to_string(failing));
        random.random.start_pass();
        testing_support::BlockFailingSink sink(failing);
        testing_support::OwnedBuffer buffer(sink, row.capacity);
        EXPECT_THROW(write_calls(row, buffer.buffer, random.random), failure::WriteError);
        const std::size_t kept = std::accumulate(
            row.blocks.begin(), row.blocks.begin() + static_cast<std::ptrdiff_t>(failing - 1), std::size_t{0});
        EXPECT_EQ(sink.written, whole.written.substr(0, kept));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PassphraseBlocks, testing::ValuesIn(k_block_rows),
                         [](const testing::TestParamInfo<BlockRow>& row) {
                             std::string name = row.param.name;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

// A draw of a word index biased as a plain remainder is: a byte of the
// tests' words modulo the list's size, which favours the low indices when
// the size does not divide 256.
class RemainderDraws final : public testing_support::RandomSource {
public:
    void start_pass() override {}
    void end_pass() override {}
    std::uint32_t draw_below(testing_support::Bound) override { throw std::logic_error("not a word index"); }
    std::uint32_t draw_below_size(std::uint32_t) override { throw std::logic_error("not a word index"); }
    std::uint32_t draw_index_below(std::uint32_t size) override
    {
        return static_cast<std::uint32_t>(m_words.next() >> 56) % size;
    }

private:
    testing_support::DeterministicWords m_words{0x452821e638d01377ULL};
};

constexpr std::size_t k_outcomes = 125;
constexpr std::size_t k_each = 20'000;

// The chi-square of the counts of the 125 passphrases of three words from
// "a" to "e", with no delimiter, against all equally likely.
double chi_square_of(const std::string& lines)
{
    std::array<double, k_outcomes> counts{};
    for (std::size_t at = 0; at + 4 <= lines.size(); at += 4) {
        EXPECT_EQ(lines[at + 3], '\n');
        const auto word = [&](std::size_t i) { return static_cast<std::size_t>(lines[at + i] - 'a'); };
        counts.at(word(0) * 25 + word(1) * 5 + word(2)) += 1;
    }
    double chi_square = 0;
    for (const double count : counts) chi_square += (count - k_each) * (count - k_each) / k_each;
    return chi_square;
}

// The bound that chance exceeds with probability about 1e-9, for 124
// degrees of freedom (Wilson-Hilferty, z = 6).
double improbable_chi_square()
{
    const double df = k_outcomes - 1;
    return df * std::pow(1 - 2 / (9 * df) + 6.0 * std::sqrt(2 / (9 * df)), 3);
}

// Every passphrase of three words from a list of five is equally likely,
// as the program draws them from the pool, over a fixed stream of bytes;
// a draw biased as a remainder of a byte is (its excess, about 1.8e-4 of
// the statistic a passphrase, grows past the bound at this many).
TEST(Passphrases, EveryPassphraseIsEquallyLikely)
{
    const words::WordList list = list_of({"a", "b", "c", "d", "e"});
    const composer::Passphrase passphrase{list, "", 3};
    testing_support::DeterministicBytes bytes;
    testing_support::OwnedRandom random(bytes, PooledRandom::capacity_for(0, false, 3 * k_outcomes * k_each));
    random.random.start_pass();
    testing_support::StringSink sink;
    testing_support::OwnedBuffer buffer(sink, output::k_standard_capacity);
    composer::compose_passphrases(passphrase, k_outcomes * k_each, random.random, buffer.buffer);
    buffer.buffer.flush();
    ASSERT_EQ(sink.written.size(), 4 * k_outcomes * k_each);
    EXPECT_LT(chi_square_of(sink.written), improbable_chi_square());

    RemainderDraws biased;
    std::stringbuf drawn;
    testing_support::compose_drawing_each(passphrase, k_outcomes * k_each, biased, drawn);
    EXPECT_GT(chi_square_of(drawn.str()), improbable_chi_square()) << "the test cannot see a remainder's bias";
}

} // namespace
