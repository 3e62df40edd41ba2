#include "composer/batched_composer.h"
#include "composer/passphrase_composer.h"
#include "drawing_composer.h"
#include "failure/failure.h"
#include "output/block_output_buffer.h"
#include "pool_storage.h"
#include "randomness/pooled_random.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace {

using composer::Mode;
using randomness::PooledRandom;
using testing_support::ScriptedByteStream;

// floor(word * 10^18 / 2^64) as 18 digits: the digits an accepted word
// yields, worked out with plain arithmetic on a wide integer.
std::string expected_digits(std::uint64_t word)
{
    __extension__ using Wide = unsigned __int128;
    const Wide scaled = static_cast<Wide>(word) * 1000000000000000000ULL;
    std::uint64_t value = static_cast<std::uint64_t>(scaled >> 64);
    std::string digits(18, '0');
    for (int i = 17; i >= 0; --i, value /= 10)
        digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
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
    testing_support::OwnedRandom owned_random(bytes);
    randomness::PooledRandom& random = owned_random.random;
    random.start_pass();
    std::string drawn, expected;
    for (int i = 0; i < 18 * 4; ++i) drawn += static_cast<char>('0' + random.draw<10>());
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
    testing_support::OwnedRandom owned_random(bytes);
    randomness::PooledRandom& random = owned_random.random;
    random.start_pass();
    std::string coins;
    for (int i = 0; i < 64; ++i) coins += static_cast<char>('0' + random.draw<2>());
    EXPECT_EQ(coins, "1111000010100101" + std::string(47, '0') + "1");
}

TEST(PooledRandom, StartPassDropsWhatIsLeftAndFetchesFreshBytes)
{
    ScriptedByteStream bytes({0x0123456789abcdefULL, 0x1111111111111111ULL});
    testing_support::OwnedRandom owned_random(bytes);
    randomness::PooledRandom& random = owned_random.random;
    random.start_pass();
    const std::uint32_t first_pass = random.draw<10>();
    random.start_pass();
    // The second pass starts from the stream's start again; a digit left in
    // the first word's lane would have come out as the second digit.
    EXPECT_EQ(random.draw<10>(), first_pass);
    EXPECT_EQ(bytes.calls, (std::vector<std::string>{"end", "start", "read 64", "end", "start", "read 64"}));
}

TEST(PooledRandom, EndPassFetchesNothingAndEndsTheStream)
{
    ScriptedByteStream bytes({42});
    testing_support::OwnedRandom owned_random(bytes);
    randomness::PooledRandom& random = owned_random.random;
    random.end_pass();
    EXPECT_EQ(bytes.calls, std::vector<std::string>{"end"});
}

// A short password into a stream; the pool's reads as the stream saw them.
void compose_digits(PooledRandom& random, std::size_t length)
{
    std::stringbuf out;
    testing_support::PooledDraws draws(random);
    testing_support::compose_drawing_each(composer::Mode::digits, length, draws, out);
}

TEST(PooledRandom, RefillsGrowWithDemandUpToThePool)
{
    ScriptedByteStream bytes({0x0123456789abcdefULL});
    testing_support::OwnedRandom owned_random(bytes);
    randomness::PooledRandom& random = owned_random.random;
    random.start_pass();
    compose_digits(random, 12);
    EXPECT_EQ(bytes.calls, (std::vector<std::string>{"end", "start", "read 64"}))
        << "a short password pays one small fetch";

    testing_support::StringSink sink;
    testing_support::OwnedBuffer owned_buffer(sink, 4096);
    output::BlockOutputBuffer& buffer = owned_buffer.buffer;
    composer::compose_in_batches(Mode::letters, 2'000'000, random, buffer);
    std::vector<std::size_t> reads;
    for (const std::string& call : bytes.calls) {
        if (call.rfind("read ", 0) == 0) reads.push_back(std::stoul(call.substr(5)));
    }
    ASSERT_GT(reads.size(), 3u);
    for (std::size_t i = 1; i < reads.size(); ++i) {
        EXPECT_EQ(reads[i], std::min(reads[i - 1] * 2, PooledRandom::k_full_capacity.pool_bytes)) << i;
    }
    EXPECT_EQ(reads.back(), PooledRandom::k_full_capacity.pool_bytes);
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
        testing_support::OwnedRandom owned_random(bytes);
        randomness::PooledRandom& random = owned_random.random;
        random.start_pass();
        testing_support::StringSink sink;
        testing_support::OwnedBuffer owned_buffer(sink, output::k_standard_capacity);
        output::BlockOutputBuffer& buffer = owned_buffer.buffer;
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

// The probability of each character of a mode, as the draws give them.
std::map<char, double> distribution(Mode mode)
{
    const std::string digits = "0123456789";
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::map<char, double> probability;
    switch (mode) {
    case Mode::digits:
        for (char c : digits) probability[c] = 1.0 / 10;
        break;
    case Mode::letters:
        for (char c : letters) probability[c] = 1.0 / 52;
        break;
    case Mode::mixed:
        // A letter draw of 0 starts the position again with a new coin.
        for (char c : digits) probability[c] = 53.0 / 1050;
        for (char c : letters) probability[c] = 1.0 / 105;
        break;
    }
    return probability;
}

constexpr Mode k_modes[] = {Mode::digits, Mode::letters, Mode::mixed};

// A million characters of each mode from the system's bytes, one pass
// each, as the program composes them.
const std::map<Mode, std::string>& a_million_of_each_mode()
{
    static const std::map<Mode, std::string> passwords = [] {
        std::map<Mode, std::string> made;
        secure::SecretMemory secrets(4096);
        randomness::ByteStream* const bytes = &randomness::make_system_byte_stream(secrets);
        testing_support::OwnedRandom owned_random(*bytes);
        randomness::PooledRandom& random = owned_random.random;
        for (Mode mode : k_modes) {
            random.start_pass();
            testing_support::StringSink sink;
            testing_support::OwnedBuffer owned_buffer(sink, output::k_standard_capacity);
            output::BlockOutputBuffer& buffer = owned_buffer.buffer;
            composer::compose_in_batches(mode, 1'000'000, random, buffer);
            buffer.flush();
            made[mode] = sink.written;
        }
        random.end_pass();
        return made;
    }();
    return passwords;
}

TEST(PooledRandom, AMillionCharactersOfEachModeFitTheirDistribution)
{
    for (Mode mode : k_modes) {
        const std::string& password = a_million_of_each_mode().at(mode);
        ASSERT_EQ(password.size(), 1'000'000u);
        expect_fits(password, distribution(mode));
    }
}

// Serial test: the pairs of neighbouring characters, (0, 1), (2, 3)... and
// then (1, 2), (3, 4)..., each a chi-square against the product of the two
// characters' probabilities, with the same bound as above. Pairs that do not
// overlap are independent in a correct build, so the statistic has
// (cells - 1) degrees of freedom.
TEST(PooledRandom, NeighbouringCharactersAreIndependent)
{
    for (Mode mode : k_modes) {
        const std::string& password = a_million_of_each_mode().at(mode);
        const std::map<char, double> single = distribution(mode);
        for (std::size_t offset : {0, 1}) {
            std::map<std::pair<char, char>, double> counts;
            double pairs = 0;
            for (std::size_t i = offset; i + 1 < password.size(); i += 2, pairs += 1) {
                counts[{password[i], password[i + 1]}] += 1;
            }
            double chi_square = 0;
            for (const auto& [first, p_first] : single) {
                for (const auto& [second, p_second] : single) {
                    const double expected = p_first * p_second * pairs;
                    const auto found = counts.find({first, second});
                    const double seen = found == counts.end() ? 0 : found->second;
                    chi_square += (seen - expected) * (seen - expected) / expected;
                }
            }
            const double df = static_cast<double>(single.size() * single.size() - 1);
            const double bound = df * std::pow(1 - 2 / (9 * df) + 6.0 * std::sqrt(2 / (9 * df)), 3);
            EXPECT_LT(chi_square, bound) << "mode " << static_cast<int>(mode) << ", pairs from " << offset;
        }
    }
}

// The lengths of the runs of one kind of character: the longest, and how
// many runs there are.
struct Runs {
    std::size_t longest = 0;
    std::size_t count = 0;
};
template <class Kind>
Runs runs_of(const std::string& text, Kind kind)
{
    Runs runs;
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 0 || kind(text[i]) != kind(text[i - 1])) {
            ++runs.count;
            length = 0;
        }
        runs.longest = std::max(runs.longest, ++length);
    }
    return runs;
}

// The shortest run length that n independent characters reach with
// probability at most 1e-9 when each continues a run with probability at
// most q: n * q^L <= 1e-9.
std::size_t improbable_run(double n, double q)
{
    return static_cast<std::size_t>(std::ceil(std::log(1e-9 / n) / std::log(q)));
}

// Runs test. In the mixed mode a digit comes with probability 53/105 and a
// letter with 52/105: a million characters show runs of one kind of about
// 20 at the longest, and a run of 51 (1e6 * (53/105)^51 < 1e-9) only from a
// source that repeats itself; the number of runs (Wald-Wolfowitz) stays
// within 6 standard deviations of its mean. In every mode one and the same
// character repeated 15 times (digits: 1e6 * 10^-15), 9 times (letters,
// 1e6 * 52^-9 < 1e-9) or 12 times (mixed: the most frequent character has
// probability 53/1050) is as improbable.
TEST(PooledRandom, RunsAreNoLongerThanChanceMakesThem)
{
    const std::string& mixed = a_million_of_each_mode().at(Mode::mixed);
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    const Runs kinds = runs_of(mixed, is_digit);
    const double n = static_cast<double>(mixed.size());
    const double digits = static_cast<double>(std::count_if(mixed.begin(), mixed.end(), is_digit));
    const double letters = n - digits;
    EXPECT_LT(kinds.longest, improbable_run(n, 53.0 / 105)) << "a run of digits or of letters";
    const double mean = 1 + 2 * digits * letters / n;
    const double deviation = std::sqrt((mean - 1) * (mean - 2) / (n - 1));
    EXPECT_LT(std::abs(static_cast<double>(kinds.count) - mean), 6 * deviation) << "runs of digits and letters";

    const std::map<Mode, double> most_likely = {
        {Mode::digits, 0.1}, {Mode::letters, 1.0 / 52}, {Mode::mixed, 53.0 / 1050}};
    for (Mode mode : k_modes) {
        const std::string& password = a_million_of_each_mode().at(mode);
        const Runs same = runs_of(password, [](char c) { return c; });
        EXPECT_LT(same.longest, improbable_run(static_cast<double>(password.size()), most_likely.at(mode)))
            << "one character repeated, mode " << static_cast<int>(mode);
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
    EXPECT_THROW(bytes->read(after_end.data(), after_end.size()), failure::ProgramMistake)
        << "read on after the end of the pass";
}

TEST(PooledRandom, PassesInTheSameSecondAllDiffer)
{
    secure::SecretMemory secrets(4096);
    randomness::ByteStream* const bytes = &randomness::make_system_byte_stream(secrets);
    testing_support::OwnedRandom owned_random(*bytes);
    randomness::PooledRandom& random = owned_random.random;
    std::set<std::string> passwords;
    for (int pass = 0; pass < 200; ++pass) {
        random.start_pass();
        std::stringbuf out;
        testing_support::PooledDraws draws(random);
        testing_support::compose_drawing_each(Mode::digits, 20, draws, out);
        passwords.insert(out.str());
    }
    EXPECT_EQ(passwords.size(), 200u);
}

} // namespace

namespace {

// Once a password is complete nothing it was drawn from stays queued: the
// pool and every queue's storage, the chosen bound's too, are wiped, not
// only marked empty.
TEST(PooledRandom, EndPassWipesEveryQueue)
{
    testing_support::DeterministicBytes bytes;
    const PooledRandom::Capacity capacity{PooledRandom::k_full_capacity.pool_bytes,
                                          PooledRandom::k_full_capacity.queue_words, true,
                                          PooledRandom::k_full_indices};
    testing_support::OwnedRandom owned_random(bytes, capacity);
    PooledRandom& random = owned_random.random;
    const unsigned char* const storage = owned_random.storage.data();
    random.start_pass();
    testing_support::StringSink sink;
    testing_support::OwnedBuffer owned_buffer(sink, 4096);
    output::BlockOutputBuffer& buffer = owned_buffer.buffer;
    for (Mode mode : {Mode::digits, Mode::letters, Mode::mixed})
        composer::compose_in_batches(mode, 5000, random, buffer);
    const composer::Policy policy(composer::class_bit(composer::CharacterClass::lower), "", "", false);
    composer::compose_in_batches(policy, 5000, 1, random, buffer);
    const words::WordList list({'a', 'b', 'c'}, {0, 1, 2, 3});
    composer::compose_passphrases({list, "-", 7}, 100, random, buffer);
    ASSERT_GT(random.available_indices(), 0u);
    ASSERT_GT(random.available<10>() + random.available<53>() + random.available<2>() + random.available_chosen(), 0u);
    // Whatever a queue has held this pass is still in its storage; the
    // check below would pass on an untouched queue.
    for (const auto& [name, held] : testing_support::held_memory(random, storage, capacity)) {
        ASSERT_TRUE(std::any_of(held.begin(), held.end(), [](std::uint8_t b) { return b != 0; }))
            << name << " held nothing this pass";
    }

    random.end_pass();
    EXPECT_EQ(random.available<2>(), 0u);
    EXPECT_EQ(random.available<10>(), 0u);
    EXPECT_EQ(random.available<53>(), 0u);
    EXPECT_EQ(random.available_chosen(), 0u);
    EXPECT_EQ(random.available_indices(), 0u);
    EXPECT_EQ(testing_support::unwiped(random, storage, capacity), std::vector<std::string>{}) << "left in memory";
}

} // namespace

namespace {

__extension__ using Wide = unsigned __int128;

// The `per_word` values below `bound` an accepted word yields, worked out
// with plain arithmetic on a wide integer: the base-`bound` digits of
// floor(word * bound^per_word / 2^64), the most significant first.
std::vector<std::uint32_t> expected_indices(std::uint64_t word, std::uint32_t bound, unsigned per_word)
{
    Wide product = 1;
    for (unsigned i = 0; i < per_word; ++i) product *= bound;
    Wide value = (static_cast<Wide>(word) * product) >> 64;
    std::vector<std::uint32_t> digits(per_word);
    for (unsigned i = per_word; i-- > 0; value /= bound) digits[i] = static_cast<std::uint32_t>(value % bound);
    return digits;
}

// The pool's room for word indices at a run's size, and none otherwise.
const PooledRandom::Capacity k_with_indices = PooledRandom::capacity_for(0, false, 1000);

TEST(PooledRandom, IndicesComeFromAcceptedWordsSideBySide)
{
    // 0 * 7776^4 mod 2^64 = 0 lies below the threshold: that word is
    // dropped. Four indices a word.
    const std::vector<std::uint64_t> words = {0x0123456789abcdefULL, 0xfedcba9876543210ULL, 0x8000000000000001ULL,
                                              0xffffffffffffffffULL, 0x0f1e2d3c4b5a6978ULL, 0x1111111111111111ULL,
                                              0x7777777777777777ULL, 0xa5a5a5a5a5a5a5a5ULL};
    const randomness::AnyBoundDraw<std::uint64_t> draw(7776);
    ASSERT_EQ(draw.per_word(), 4u);
    ASSERT_FALSE(draw.accepts(0));
    for (std::uint64_t word : words) ASSERT_TRUE(draw.accepts(word));
    std::vector<std::uint64_t> script = {0};
    script.insert(script.end(), words.begin(), words.end());
    ScriptedByteStream bytes(script);
    testing_support::OwnedRandom owned_random(bytes, k_with_indices);
    PooledRandom& random = owned_random.random;
    random.start_pass();
    testing_support::PooledDraws draws(random);
    std::vector<std::uint32_t> drawn, expected;
    for (int i = 0; i < 32; ++i) drawn.push_back(draws.draw_index_below(7776));
    // The first index of each of the first four words, then the second of
    // each..., then the same of the next four words.
    for (std::size_t group = 0; group < words.size(); group += 4) {
        for (unsigned i = 0; i < 4; ++i) {
            for (std::size_t w = group; w < group + 4; ++w) expected.push_back(expected_indices(words[w], 7776, 4)[i]);
        }
    }
    EXPECT_EQ(drawn, expected);
}

// The largest bound takes two indices a word; the largest word gives the
// largest indices.
TEST(PooledRandom, IndicesBelowTheLargestBound)
{
    ScriptedByteStream bytes({~std::uint64_t{0}, 0x8000000000000000ULL});
    testing_support::OwnedRandom owned_random(bytes, k_with_indices);
    PooledRandom& random = owned_random.random;
    random.start_pass();
    random.choose_index_bound(0xffffffffu);
    random.fill_indices();
    ASSERT_GE(random.available_indices(), 8u);
    const std::uint32_t* const queued = random.queued_indices();
    // Words side by side: word 0's first value, word 1's, word 0's
    // again..., the stream's two words repeating.
    const std::vector<std::uint32_t> first = expected_indices(~std::uint64_t{0}, 0xffffffffu, 2);
    const std::vector<std::uint32_t> second = expected_indices(0x8000000000000000ULL, 0xffffffffu, 2);
    EXPECT_EQ(std::vector<std::uint32_t>(queued, queued + 8),
              (std::vector<std::uint32_t>{first[0], second[0], first[0], second[0], first[1], second[1], first[1],
                                          second[1]}));
    EXPECT_EQ(first[0], 0xfffffffeu);
}

// The index queue is there only when the capacity asks for it, counted in
// the storage, sized for the indices a run draws, between its least and
// its full size.
TEST(PooledRandom, TheIndexQueueIsThereOnlyWhenAskedFor)
{
    const struct {
        const char* name;
        std::size_t characters;
        bool chosen;
        std::size_t indices;
        PooledRandom::Capacity expected;
    } rows[] = {
        {"the menu's", 0, false, 0, {16384, 512, false, 0}},
        {"a password of 1000", 1000, true, 0, {2048, 256, true, 0}},
        {"one passphrase of six words", 0, false, 6, {64, 4, false, 256}},
        {"a thousand of them", 0, false, 6000, {16384, 4, false, 2048}},
        {"more than any count", 0, false, std::numeric_limits<std::size_t>::max(), {16384, 4, false, 2048}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const PooledRandom::Capacity capacity = PooledRandom::capacity_for(row.characters, row.chosen, row.indices);
        EXPECT_EQ(capacity.pool_bytes, row.expected.pool_bytes);
        EXPECT_EQ(capacity.queue_words, row.expected.queue_words);
        EXPECT_EQ(capacity.chosen_bounds, row.expected.chosen_bounds);
        EXPECT_EQ(capacity.word_indices, row.expected.word_indices);
    }
    PooledRandom::Capacity without = PooledRandom::capacity_for(0, false, 6);
    without.word_indices = 0;
    EXPECT_EQ(PooledRandom::storage_size(PooledRandom::capacity_for(0, false, 6)),
              PooledRandom::storage_size(without) + 256 * sizeof(std::uint32_t));

    testing_support::DeterministicBytes bytes;
    testing_support::OwnedRandom owned_random(bytes, without);
    owned_random.random.start_pass();
    EXPECT_EQ(owned_random.random.index_capacity(), 0u);
    EXPECT_THROW(owned_random.random.choose_index_bound(7776), failure::ProgramMistake);
    testing_support::OwnedRandom with_indices(bytes, k_with_indices);
    with_indices.random.start_pass();
    EXPECT_THROW(with_indices.random.fill_indices(), failure::ProgramMistake) << "no bound chosen yet";
    EXPECT_THROW(with_indices.random.choose_index_bound(1), failure::ProgramMistake);
}

// Fills grow with demand, each within the queue, whatever the bound: one
// with more values a word than the bound before it fills no further than
// the queue holds.
TEST(PooledRandom, IndexFillsStayWithinTheQueue)
{
    testing_support::DeterministicBytes bytes;
    for (const PooledRandom::Capacity capacity :
         {PooledRandom::capacity_for(0, false, 1), k_with_indices, PooledRandom::capacity_for(0, false, 1'000'000)}) {
        testing_support::OwnedRandom owned_random(bytes, capacity);
        PooledRandom& random = owned_random.random;
        random.start_pass();
        unsigned largest = 0;
        for (const std::uint32_t bound : {65537u, 7776u, 95u, 3u, 2u, 0xffffffffu, 2u}) {
            random.choose_index_bound(bound);
            for (int fill = 0; fill < 12; ++fill) {
                random.consume_indices(random.available_indices());
                random.fill_indices();
                ASSERT_LE(random.available_indices(), random.index_capacity()) << bound;
                largest = std::max(largest, random.available_indices());
                const std::uint32_t* const queued = random.queued_indices();
                ASSERT_TRUE(std::all_of(queued, queued + random.available_indices(), [bound](std::uint32_t index) {
                    return index < bound;
                })) << bound;
            }
        }
        EXPECT_GT(largest, random.index_capacity() / 2) << "the fills never grew";
    }
}

// Choosing the same bound keeps the queue; another wipes it.
TEST(PooledRandom, AnotherIndexBoundWipesTheQueue)
{
    testing_support::DeterministicBytes bytes;
    testing_support::OwnedRandom owned_random(bytes, k_with_indices);
    PooledRandom& random = owned_random.random;
    random.start_pass();
    random.choose_index_bound(7776);
    random.fill_indices();
    const unsigned queued = random.available_indices();
    const std::uint32_t first = *random.queued_indices();
    random.choose_index_bound(7776);
    EXPECT_EQ(random.available_indices(), queued);
    EXPECT_EQ(*random.queued_indices(), first);
    random.choose_index_bound(7777);
    EXPECT_EQ(random.available_indices(), 0u);
    const auto* const storage = random.queued_indices();
    EXPECT_TRUE(std::all_of(storage, storage + random.index_capacity(), [](std::uint32_t v) { return v == 0; }));
}

} // namespace
