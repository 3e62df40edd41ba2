#include "composer/batched_composer.h"
#include "composer/drawing_composer.h"
#include "output/block_output_buffer.h"
#include "randomness/pooled_random.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <sstream>

namespace {

using composer::Mode;
using randomness::Bound;
using randomness::PooledRandom;
using testing_support::ScriptedByteStream;

// floor(word * 10^18 / 2^64) as 18 digits: the digits an accepted word
// yields, worked out with plain arithmetic on a wide integer.
std::string expected_digits(std::uint64_t word)
{
    unsigned __int128 scaled = static_cast<unsigned __int128>(word) * 1000000000000000000ULL;
    std::uint64_t value = static_cast<std::uint64_t>(scaled >> 64);
    std::string digits(18, '0');
    for (int i = 17; i >= 0; --i, value /= 10) digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    return digits;
}

TEST(PooledRandom, DigitsComeFromAcceptedWordsSideBySide)
{
    // 0 * 10^18 mod 2^64 = 0 lies below the threshold: that word is dropped.
    const std::vector<std::uint64_t> words = {0x0123456789abcdefULL, 0xfedcba9876543210ULL, 0x8000000000000001ULL,
                                              0x5555555555555555ULL};
    for (std::uint64_t word : words) ASSERT_TRUE((randomness::BatchedDraw<std::uint64_t, 10>::accepts(word)));
    std::vector<std::uint64_t> script = {0};
    script.insert(script.end(), words.begin(), words.end());
    ScriptedByteStream bytes(script);
    PooledRandom random(bytes);
    random.start_pass();
    std::string drawn, expected;
    for (int i = 0; i < 18 * 4; ++i) drawn += static_cast<char>('0' + random.draw_below(Bound::digit));
    // The first two digits of each of the four words, then the next two of
    // each...
    for (std::size_t i = 0; i < 18; i += 2) {
        for (std::uint64_t word : words) expected += expected_digits(word).substr(i, 2);
    }
    EXPECT_EQ(drawn, expected);
}

TEST(PooledRandom, CoinsAreTheBitsOfEachWordFromTheTop)
{
    const std::uint64_t word = 0xf0a5000000000001ULL;
    ScriptedByteStream bytes({word});
    PooledRandom random(bytes);
    random.start_pass();
    std::string coins;
    for (int i = 0; i < 64; ++i) coins += static_cast<char>('0' + random.draw_below(Bound::coin));
    EXPECT_EQ(coins, "1111000010100101" + std::string(47, '0') + "1");
}

TEST(PooledRandom, StartPassDropsWhatIsLeftAndFetchesFreshBytes)
{
    ScriptedByteStream bytes({0x0123456789abcdefULL, 0x1111111111111111ULL});
    PooledRandom random(bytes);
    random.start_pass();
    const std::uint32_t first_pass = random.draw_below(Bound::digit);
    random.start_pass();
    // The second pass starts from the stream's start again; a digit left in
    // the first word's lane would have come out as the second digit.
    EXPECT_EQ(random.draw_below(Bound::digit), first_pass);
    EXPECT_EQ(bytes.calls, (std::vector<std::string>{"end", "start", "read 64", "end", "start", "read 64"}));
}

TEST(PooledRandom, EndPassFetchesNothingAndEndsTheStream)
{
    ScriptedByteStream bytes({42});
    PooledRandom random(bytes);
    random.end_pass();
    EXPECT_EQ(bytes.calls, std::vector<std::string>{"end"});
}

// A short password into a stream; the pool's reads as the stream saw them.
void compose_digits(PooledRandom& random, int length)
{
    std::stringbuf out;
    composer::compose_drawing_each(composer::Mode::digits, length, random, out);
}

TEST(PooledRandom, RefillsGrowWithDemandUpToThePool)
{
    ScriptedByteStream bytes({0x0123456789abcdefULL});
    PooledRandom random(bytes);
    random.start_pass();
    compose_digits(random, 12);
    EXPECT_EQ(bytes.calls, (std::vector<std::string>{"end", "start", "read 64"})) << "a short password pays one small fetch";

    testing_support::StringSink sink;
    output::BlockOutputBuffer buffer(sink, 4096);
    composer::compose_in_batches(Mode::letters, 2'000'000, random, buffer);
    std::vector<std::size_t> reads;
    for (const std::string& call : bytes.calls) {
        if (call.rfind("read ", 0) == 0) reads.push_back(std::stoul(call.substr(5)));
    }
    ASSERT_GT(reads.size(), 3u);
    for (std::size_t i = 1; i < reads.size(); ++i) {
        EXPECT_EQ(reads[i], std::min(reads[i - 1] * 2, PooledRandom::k_pool_size)) << i;
    }
    EXPECT_EQ(reads.back(), PooledRandom::k_pool_size);
}

// Counts the bytes under the draws while taking them from the system.
class CountingSystemStream : public randomness::ByteStream {
public:
    void start_pass() override { m_system->start_pass(); }
    void end_pass() override { m_system->end_pass(); }
    void read(unsigned char* out, std::size_t size) override
    {
        bytes += size;
        m_system->read(out, size);
    }
    std::size_t bytes = 0;

private:
    secure::SecretMemory m_secrets{4096};
    randomness::ByteStream* m_system = &randomness::make_system_byte_stream(m_secrets);
};

// The bits the draws of one character need, on average.
double entropy_per_character(Mode mode)
{
    const double digit = std::log2(10.0);
    const double letter = std::log2(53.0);
    switch (mode) {
    case Mode::digits: return digit;
    case Mode::letters: return letter * 53 / 52;
    case Mode::mixed: return (1 + digit / 2 + letter / 2) * 106 / 105;
    }
    return 0;
}

// For 10^6 characters the last, partly used refill of the pool, and the
// values left in the queues, may add some 10% to what the draws take; the
// rest is the samplers' own cost (under 10%).
TEST(PooledRandom, LongPasswordsSpendLittleMoreThanTheEntropyTheyNeed)
{
    constexpr int length = 1'000'000;
    for (Mode mode : {Mode::digits, Mode::letters, Mode::mixed}) {
        CountingSystemStream bytes;
        PooledRandom random(bytes);
        random.start_pass();
        testing_support::StringSink sink;
        output::BlockOutputBuffer buffer(sink, output::k_standard_capacity);
        composer::compose_in_batches(mode, length, random, buffer);
        const double bits_per_character = 8.0 * static_cast<double>(bytes.bytes) / length;
        EXPECT_LT(bits_per_character, 1.5 * entropy_per_character(mode)) << static_cast<int>(mode);
    }
}

// Chi-square of the counts of each character against the frequencies the
// draws give, with a bound that chance exceeds with probability about 1e-9
// (Wilson-Hilferty approximation, z = 6).
void expect_fits(const std::string& password, const std::map<char, double>& probability)
{
    std::map<char, double> counts;
    for (char c : password) counts[c] += 1;
    for (const auto& [c, count] : counts) ASSERT_TRUE(probability.count(c)) << "unexpected character " << c;
    double chi_square = 0;
    for (const auto& [c, p] : probability) {
        const double expected = p * static_cast<double>(password.size());
        const double seen = counts.count(c) ? counts[c] : 0;
        chi_square += (seen - expected) * (seen - expected) / expected;
    }
    const double df = static_cast<double>(probability.size() - 1);
    const double bound = df * std::pow(1 - 2 / (9 * df) + 6.0 * std::sqrt(2 / (9 * df)), 3);
    EXPECT_LT(chi_square, bound);
}

TEST(PooledRandom, AMillionCharactersOfEachModeFitTheirDistribution)
{
    const std::string digits = "0123456789";
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::map<char, double> digit_mode, letter_mode, mixed_mode;
    for (char c : digits) digit_mode[c] = 1.0 / 10;
    for (char c : letters) letter_mode[c] = 1.0 / 52;
    // A letter draw of 0 starts the position again with a new coin.
    for (char c : digits) mixed_mode[c] = 53.0 / 1050;
    for (char c : letters) mixed_mode[c] = 1.0 / 105;

    secure::SecretMemory secrets(4096);
    randomness::ByteStream* const bytes = &randomness::make_system_byte_stream(secrets);
    PooledRandom random(*bytes);
    for (auto [mode, distribution] : {std::pair{Mode::digits, digit_mode}, std::pair{Mode::letters, letter_mode},
                                      std::pair{Mode::mixed, mixed_mode}}) {
        random.start_pass();
        testing_support::StringSink sink;
        output::BlockOutputBuffer buffer(sink, output::k_standard_capacity);
        composer::compose_in_batches(mode, 1'000'000, random, buffer);
        buffer.pubsync();
        ASSERT_EQ(sink.written.size(), 1'000'000u);
        expect_fits(sink.written, distribution);
    }
}

TEST(SystemByteStream, ReadsAndPassesNeverRepeatBytes)
{
    secure::SecretMemory secrets(4096);
    randomness::ByteStream* const bytes = &randomness::make_system_byte_stream(secrets);
    bytes->start_pass();
    std::array<unsigned char, 128> first{}, second{}, next_pass{};
    bytes->read(first.data(), first.size());
    bytes->read(second.data(), second.size());
    bytes->start_pass();
    bytes->read(next_pass.data(), next_pass.size());
    EXPECT_NE(first, second) << "a read started the stream over";
    EXPECT_NE(first, next_pass) << "a new pass gave the same stream";
    EXPECT_NE(first, decltype(first){});

    std::array<unsigned char, 128> after_end{};
    bytes->end_pass();
    bytes->read(after_end.data(), after_end.size());
    EXPECT_NE(after_end, next_pass) << "the end of the pass kept the stream";
    EXPECT_NE(after_end, first);
}

TEST(PooledRandom, PassesInTheSameSecondAllDiffer)
{
    secure::SecretMemory secrets(4096);
    randomness::ByteStream* const bytes = &randomness::make_system_byte_stream(secrets);
    PooledRandom random(*bytes);
    std::set<std::string> passwords;
    for (int pass = 0; pass < 200; ++pass) {
        random.start_pass();
        std::stringbuf out;
        composer::compose_drawing_each(Mode::digits, 20, random, out);
        passwords.insert(out.str());
    }
    EXPECT_EQ(passwords.size(), 200u);
}

} // namespace

namespace {

bool all_zero(const std::uint8_t* bytes, std::size_t size)
{
    return std::all_of(bytes, bytes + size, [](std::uint8_t b) { return b == 0; });
}

// Once a password is complete nothing it was drawn from stays queued: every
// queue's storage is wiped, not only marked empty.
TEST(PooledRandom, EndPassWipesEveryQueue)
{
    ScriptedByteStream bytes({0x0123456789abcdefULL, 0xfedcba9876543210ULL});
    PooledRandom random(bytes);
    random.start_pass();
    testing_support::StringSink sink;
    output::BlockOutputBuffer buffer(sink, 4096);
    for (Mode mode : {Mode::digits, Mode::letters, Mode::mixed}) composer::compose_in_batches(mode, 5000, random, buffer);
    ASSERT_GT(random.available<10>() + random.available<53>() + random.available<2>(), 0u);
    ASSERT_FALSE(all_zero(random.pool(), PooledRandom::k_pool_size));

    random.end_pass();
    EXPECT_EQ(random.available<2>(), 0u);
    EXPECT_EQ(random.available<10>(), 0u);
    EXPECT_EQ(random.available<53>(), 0u);
    EXPECT_TRUE(all_zero(random.queued<10>(), PooledRandom::k_capacity<10>)) << "digits left in memory";
    EXPECT_TRUE(all_zero(random.queued<53>(), PooledRandom::k_capacity<53>)) << "letter draws left in memory";
    EXPECT_TRUE(all_zero(reinterpret_cast<const std::uint8_t*>(random.coin_words()),
                         PooledRandom::k_queue_words * sizeof(std::uint64_t)))
        << "coins left in memory";
    EXPECT_TRUE(all_zero(random.pool(), PooledRandom::k_pool_size)) << "random bytes left in the pool";
}

} // namespace
