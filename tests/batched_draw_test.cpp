#include "randomness/any_bound_draw.h"
#include "randomness/batched_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

namespace {

using randomness::BatchedDraw;

// Feeds every word of a narrow width through the program's sampler and
// counts each batch of values it yields: an unbiased sampler yields every
// possible batch equally often.
template <class Word, std::uint32_t Bound>
void expect_every_batch_equally_often()
{
    using Batch = BatchedDraw<Word, Bound>;
    std::map<std::uint64_t, int> batches;
    int accepted = 0;
    for (std::uint64_t raw = 0; raw <= std::numeric_limits<Word>::max(); ++raw) {
        if (!Batch::accepts(static_cast<Word>(raw))) continue;
        ++accepted;
        Word state = static_cast<Word>(raw);
        std::uint64_t batch = 0;
        for (unsigned i = 0; i < Batch::per_word; ++i) {
            const std::uint32_t value = Batch::next(state);
            ASSERT_LT(value, Bound);
            batch = batch * Bound + value;
        }
        ++batches[batch];
    }
    ASSERT_EQ(batches.size(), static_cast<std::size_t>(Batch::product)) << "some batch never occurs";
    const int each = accepted / static_cast<int>(Batch::product);
    for (const auto& [batch, count] : batches) EXPECT_EQ(count, each) << "batch " << batch;
    EXPECT_EQ(accepted % static_cast<int>(Batch::product), 0);
}

TEST(BatchedDraw, EveryNarrowWordGivesUniformBatches)
{
    expect_every_batch_equally_often<std::uint8_t, 2>();
    expect_every_batch_equally_often<std::uint8_t, 10>();
    expect_every_batch_equally_often<std::uint8_t, 53>();
    expect_every_batch_equally_often<std::uint16_t, 2>();
    expect_every_batch_equally_often<std::uint16_t, 10>();
    expect_every_batch_equally_often<std::uint16_t, 53>();
}

// Two values per multiplication are the two values that two single steps
// give, for every 16-bit word.
TEST(BatchedDraw, TwoAtOnceEqualsOneAfterTheOther)
{
    using Digits = BatchedDraw<std::uint16_t, 10>;
    using Letters = BatchedDraw<std::uint16_t, 53>;
    for (std::uint32_t raw = 0; raw <= 0xffff; ++raw) {
        std::uint16_t one = static_cast<std::uint16_t>(raw), two = one;
        const std::uint32_t first = Digits::next(one);
        const std::uint32_t second = Digits::next(one);
        ASSERT_EQ(Digits::next_two(two), first * 10 + second) << raw;
        ASSERT_EQ(one, two);
        std::uint16_t l_one = static_cast<std::uint16_t>(raw), l_two = l_one;
        const std::uint32_t l_first = Letters::next(l_one);
        const std::uint32_t l_second = Letters::next(l_one);
        ASSERT_EQ(Letters::next_two(l_two), l_first * 53 + l_second) << raw;
        ASSERT_EQ(l_one, l_two);
    }
}

TEST(BatchedDraw, NarrowWordsCarrySeveralValues)
{
    // 10^2 = 100 of 256 words: two digits per byte, 56 words rejected.
    EXPECT_EQ((BatchedDraw<std::uint8_t, 10>::per_word), 2u);
    EXPECT_EQ((BatchedDraw<std::uint8_t, 10>::threshold), 56u);
    EXPECT_EQ((BatchedDraw<std::uint16_t, 53>::per_word), 2u);
}

// The word whose low product (r * P mod 2^64) is `low`, for P = 2^s * q with
// q odd and `low` a multiple of 2^s.
std::uint64_t word_with_low_product(std::uint64_t product, std::uint64_t low)
{
    unsigned shift = 0;
    while (((product >> shift) & 1) == 0) ++shift;
    const std::uint64_t odd = product >> shift;
    std::uint64_t inverse = odd; // Newton's iteration for the inverse mod 2^64
    for (int i = 0; i < 6; ++i) inverse *= 2 - odd * inverse;
    EXPECT_EQ(low % (std::uint64_t{1} << shift), 0u);
    return (low >> shift) * inverse;
}

template <std::uint32_t Bound>
void expect_threshold_edge(unsigned per_word, std::uint64_t threshold)
{
    using Batch = BatchedDraw<std::uint64_t, Bound>;
    ASSERT_EQ(Batch::per_word, per_word);
    ASSERT_EQ(Batch::threshold, threshold);
    const std::uint64_t product = Batch::product;
    std::uint64_t step = 1;
    while ((product & step) == 0) step <<= 1;

    const std::uint64_t first_kept = word_with_low_product(product, threshold);
    EXPECT_EQ(first_kept * product, threshold);
    EXPECT_TRUE(Batch::accepts(first_kept));
    if (threshold >= step) {
        const std::uint64_t last_dropped = word_with_low_product(product, threshold - step);
        EXPECT_EQ(last_dropped * product, threshold - step);
        EXPECT_FALSE(Batch::accepts(last_dropped));
    }
}

TEST(BatchedDraw, SixtyFourBitThresholdsSitAtTheirEdges)
{
    // 2^64 mod 10^18 and 2^64 mod 53^10, worked out independently.
    expect_threshold_edge<10>(18, 446744073709551616ULL);
    expect_threshold_edge<53>(10, 83559685330681471ULL);
    // 2^63 divides 2^64: coins are single bits and no word is dropped.
    expect_threshold_edge<2>(63, 0);
}

} // namespace

// Feeds every word of a narrow width through the run-time draw below
// `bound` and counts each batch of values it yields: each occurs equally
// often, none is missing, and no value reaches the bound. `batches` is the
// caller's, reused from bound to bound.
template <class Word>
void expect_uniform_below(std::uint32_t bound, std::vector<std::uint32_t>& batches)
{
    const randomness::AnyBoundDraw<Word> draw(bound);
    std::uint64_t batches_possible = 1;
    for (unsigned i = 0; i < draw.per_word(); ++i) batches_possible *= bound;
    ASSERT_LE(batches_possible, std::uint64_t{std::numeric_limits<Word>::max()}) << "bound " << bound;
    batches.assign(batches_possible, 0);
    std::uint64_t accepted = 0;
    bool reached = false;
    for (std::uint64_t raw = 0; raw <= std::numeric_limits<Word>::max(); ++raw) {
        if (!draw.accepts(static_cast<Word>(raw))) continue;
        ++accepted;
        Word state = static_cast<Word>(raw);
        std::uint64_t batch = 0;
        for (unsigned i = 0; i < draw.per_word(); ++i) {
            const std::uint32_t value = draw.next(state);
            reached |= value >= bound;
            batch = batch * bound + value;
        }
        if (batch < batches_possible) ++batches[batch];
    }
    ASSERT_FALSE(reached) << "a value reached bound " << bound;
    ASSERT_EQ(accepted % batches_possible, 0u) << "bound " << bound;
    const std::uint64_t each = accepted / batches_possible;
    ASSERT_GT(each, 0u) << "bound " << bound;
    const auto uneven = std::find_if(batches.begin(), batches.end(), [each](std::uint32_t n) { return n != each; });
    ASSERT_EQ(uneven, batches.end()) << "bound " << bound << ", batch " << uneven - batches.begin() << " occurs "
                                     << *uneven << " times, not " << each;
}

// For every bound a policy can leave (2 to 94) over 8-bit and 16-bit words,
// and every bound an 8-bit word has room for.
TEST(AnyBoundDraw, EveryNarrowWordGivesUniformBatchesBelowEveryBound)
{
    std::vector<std::uint32_t> batches;
    for (std::uint32_t bound = 2; bound <= 255; ++bound) {
        expect_uniform_below<std::uint8_t>(bound, batches);
        if (bound <= 94) expect_uniform_below<std::uint16_t>(bound, batches);
        if (HasFatalFailure()) return;
    }
}

// Word lists' sizes, over 16-bit words: every bound from 95 to 4096, and
// beyond it the built-in list's size, the largest bound, powers of two and
// their neighbours, and primes.
TEST(AnyBoundDraw, EverySixteenBitWordGivesUniformValuesBelowListSizes)
{
    std::vector<std::uint32_t> bounds;
    for (std::uint32_t bound = 95; bound <= 4096; ++bound) bounds.push_back(bound);
    for (std::uint32_t power = 8192; power <= 32768; power *= 2) {
        bounds.insert(bounds.end(), {power - 1, power, power + 1});
    }
    bounds.insert(bounds.end(), {4099, 7776, 7919, 10007, 32749, 40009, 65521, 65534, 65535});
    std::vector<std::uint32_t> batches;
    for (const std::uint32_t bound : bounds) {
        expect_uniform_below<std::uint16_t>(bound, batches);
        if (HasFatalFailure()) return;
    }
}

// Every bound a 16-bit word has room for above the policies', 95 to 65535:
// some 4 * 10^9 words through the draw, which the release build alone
// runs (tests/CMakeLists.txt leaves it out under the sanitizers and in the
// scalar twin).
TEST(AnyBoundDrawWholeRange, EverySixteenBitWordGivesUniformValuesBelowEveryBound)
{
    std::vector<std::uint32_t> batches;
    for (std::uint32_t bound = 95; bound <= 65535; ++bound) {
        expect_uniform_below<std::uint16_t>(bound, batches);
        if (HasFatalFailure()) return;
    }
}

// The values a 64-bit word carries below a bound a word list can have:
// three up to the cube root of 2^64, two above it, up to 2^32 - 1.
TEST(AnyBoundDraw, SixtyFourBitWordsCarrySeveralIndices)
{
    const struct {
        std::uint32_t bound;
        unsigned per_word;
    } rows[] = {{95, 9},      {7776, 4},    {65535, 4},          {65537, 3},
                {2642245, 3}, {2642246, 2}, {(1u << 25) - 1, 2}, {0xffffffffu, 2}};
    for (const auto& row : rows) {
        const randomness::AnyBoundDraw<std::uint64_t> draw(row.bound);
        EXPECT_EQ(draw.per_word(), row.per_word) << row.bound;
        // Every value of an accepted word lies below the bound, the largest
        // word's too.
        std::uint64_t state = ~std::uint64_t{0};
        ASSERT_TRUE(draw.accepts(state)) << row.bound;
        for (unsigned i = 0; i < draw.per_word(); ++i) EXPECT_LT(draw.next(state), row.bound) << row.bound;
    }
}

// The run-time draw keeps and drops the words at a fixed draw's edge as
// that draw does.
template <std::uint32_t Bound>
void expect_same_edge(const randomness::AnyBoundDraw<std::uint64_t>& draw)
{
    using Batch = BatchedDraw<std::uint64_t, Bound>;
    std::uint64_t step = 1;
    while ((Batch::product & step) == 0) step <<= 1;
    EXPECT_TRUE(draw.accepts(word_with_low_product(Batch::product, Batch::threshold))) << Bound;
    EXPECT_FALSE(draw.accepts(word_with_low_product(Batch::product, Batch::threshold - step))) << Bound;
}

// At the bounds the fixed draws know, the run-time draw makes the same
// choice from 64-bit words: as many values a word, the same threshold.
TEST(AnyBoundDraw, AgreesWithTheFixedDraws)
{
    const randomness::AnyBoundDraw<std::uint64_t> digits(10), letters(53), coins(2);
    EXPECT_EQ(digits.per_word(), (BatchedDraw<std::uint64_t, 10>::per_word));
    expect_same_edge<10>(digits);
    EXPECT_EQ(letters.per_word(), (BatchedDraw<std::uint64_t, 53>::per_word));
    expect_same_edge<53>(letters);
    EXPECT_EQ(coins.per_word(), (BatchedDraw<std::uint64_t, 2>::per_word));
    // 94^9 < 2^64 < 94^10: nine symbols a word for the whole printable set.
    EXPECT_EQ(randomness::AnyBoundDraw<std::uint64_t>(94).per_word(), 9u);
    // Several values to a word at every bound.
    for (std::uint32_t bound = 2; bound <= 94; ++bound) {
        EXPECT_GE(randomness::AnyBoundDraw<std::uint64_t>(bound).per_word(), 9u) << bound;
    }
}
