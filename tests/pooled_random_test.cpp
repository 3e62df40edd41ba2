#include "composer/composer.h"
#include "composer/pooled_random.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <sstream>

namespace {

using composer::Mode;
using composer::PooledRandom;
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
    for (std::uint64_t word : words) ASSERT_TRUE((composer::BatchedDraw<std::uint64_t, 10>::accepts(word)));
    std::vector<std::uint64_t> script = {0};
    script.insert(script.end(), words.begin(), words.end());
    ScriptedByteStream bytes(script);
    PooledRandom random(bytes);
    random.reseed();
    std::string drawn, expected;
    for (int i = 0; i < 18 * 4; ++i) drawn += static_cast<char>('0' + random.draw_below(10));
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
    random.reseed();
    std::string coins;
    for (int i = 0; i < 64; ++i) coins += static_cast<char>('0' + random.draw_below(2));
    EXPECT_EQ(coins, "1111000010100101" + std::string(47, '0') + "1");
}

TEST(PooledRandom, ReseedDropsWhatIsLeftAndFetchesFreshBytes)
{
    ScriptedByteStream bytes({0x0123456789abcdefULL, 0x1111111111111111ULL});
    PooledRandom random(bytes);
    random.reseed();
    const std::uint32_t first_pass = random.draw_below(10);
    random.reseed();
    // The second pass starts from the stream's start again; a digit left in
    // the first word's lane would have come out as the second digit.
    EXPECT_EQ(random.draw_below(10), first_pass);
    EXPECT_EQ(bytes.restarts, 2);
    EXPECT_EQ(bytes.reads, (std::vector<std::size_t>{PooledRandom::k_first_fetch, PooledRandom::k_first_fetch}));
}

TEST(PooledRandom, DiscardFetchesNothing)
{
    ScriptedByteStream bytes({42});
    PooledRandom random(bytes);
    random.discard();
    EXPECT_EQ(bytes.restarts, 0);
    EXPECT_TRUE(bytes.reads.empty());
}

TEST(PooledRandom, RefillsGrowWithDemandUpToThePool)
{
    ScriptedByteStream bytes({0x0123456789abcdefULL});
    PooledRandom random(bytes);
    random.reseed();
    std::ostringstream out;
    composer::compose(Mode::digits, 12, random, out);
    EXPECT_EQ(bytes.reads, std::vector<std::size_t>{PooledRandom::k_first_fetch}) << "a short password pays one small fetch";

    composer::compose(Mode::letters, 2'000'000, random, out);
    ASSERT_GT(bytes.reads.size(), 3u);
    for (std::size_t i = 1; i < bytes.reads.size(); ++i) {
        EXPECT_EQ(bytes.reads[i], std::min(bytes.reads[i - 1] * 2, PooledRandom::k_pool_size)) << i;
    }
    EXPECT_EQ(bytes.reads.back(), PooledRandom::k_pool_size);
}

// Counts the bytes under the draws while taking them from the system.
class CountingSystemStream : public composer::ByteStream {
public:
    void restart() override { m_system->restart(); }
    void read(unsigned char* out, std::size_t size) override
    {
        bytes += size;
        m_system->read(out, size);
    }
    std::size_t bytes = 0;

private:
    std::unique_ptr<composer::ByteStream> m_system = composer::make_system_byte_stream();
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
        random.reseed();
        std::ostringstream out;
        composer::compose(mode, length, random, out);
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

    const auto bytes = composer::make_system_byte_stream();
    PooledRandom random(*bytes);
    for (auto [mode, distribution] : {std::pair{Mode::digits, digit_mode}, std::pair{Mode::letters, letter_mode},
                                      std::pair{Mode::mixed, mixed_mode}}) {
        random.reseed();
        std::ostringstream out;
        composer::compose(mode, 1'000'000, random, out);
        ASSERT_EQ(out.str().size(), 1'000'000u);
        expect_fits(out.str(), distribution);
    }
}

TEST(SystemByteStream, ReadsAndRestartsNeverRepeatBytes)
{
    const auto bytes = composer::make_system_byte_stream();
    bytes->restart();
    std::array<unsigned char, 128> first{}, second{}, after_restart{};
    bytes->read(first.data(), first.size());
    bytes->read(second.data(), second.size());
    bytes->restart();
    bytes->read(after_restart.data(), after_restart.size());
    EXPECT_NE(first, second) << "a read started the stream over";
    EXPECT_NE(first, after_restart) << "a restart gave the same stream";
    EXPECT_NE(first, decltype(first){});

    std::array<unsigned char, 128> after_forget{};
    bytes->forget();
    bytes->read(after_forget.data(), after_forget.size());
    EXPECT_NE(after_forget, after_restart) << "forgetting kept the stream";
    EXPECT_NE(after_forget, first);
}

TEST(PooledRandom, PassesInTheSameSecondAllDiffer)
{
    const auto bytes = composer::make_system_byte_stream();
    PooledRandom random(*bytes);
    std::set<std::string> passwords;
    for (int pass = 0; pass < 200; ++pass) {
        random.reseed();
        std::ostringstream out;
        composer::compose(Mode::digits, 20, random, out);
        passwords.insert(out.str());
    }
    EXPECT_EQ(passwords.size(), 200u);
}

} // namespace
