#pragma once

#include "composer/batched_draw.h"
#include "composer/byte_stream.h"
#include "composer/random_source.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace composer {

// The program's random source: buffers bytes from a ByteStream and turns
// them into unbiased draws below 2, 10 and 53, several per 64-bit word (see
// BatchedDraw).
//
// Each of the three bounds has its own queue of values; a draw takes the
// next value of its bound's queue. The values of a queue are independent of
// every other draw, so taking them queue by queue gives exactly the
// distribution of drawing every value afresh, while filling a queue
// expands several words side by side and a draw is one load or one bit.
//
// Refills of the byte pool, and fills of each queue, grow with demand
// within a pass, from a small first one up to their capacity, so a short
// password does not pay for a large one.
class PooledRandom final : public RandomSource {
public:
    // One ChaCha20 block at the start of a pass: enough for a password of a
    // few dozen characters.
    static constexpr std::size_t k_first_fetch = 64;
    // bench/composer_bench, 2^20 characters a pass, medians of 5: 16 KiB
    // gave 1.64/1.26/0.74 G characters/s (digits/letters/mixed), 64 KiB
    // 1.64/1.24/0.72 and 256 KiB 1.60/1.23/0.72; the smallest stays in the
    // first-level caches.
    static constexpr std::size_t k_pool_size = 16 * 1024;

    explicit PooledRandom(ByteStream& bytes) : m_bytes(bytes) {}
    ~PooledRandom() override;
    PooledRandom(const PooledRandom&) = delete;
    PooledRandom& operator=(const PooledRandom&) = delete;

    void reseed() override;
    void discard() override;

    std::uint32_t draw_below(std::uint32_t bound) override
    {
        switch (bound) {
        case 2: return draw<2>();
        case 10: return draw<10>();
        case 53: return draw<53>();
        default: return draw_any(bound);
        }
    }

    template <std::uint32_t Bound>
    std::uint32_t draw()
    {
        auto& q = queue<Bound>();
        if (q.begin == q.end) fill_queue<Bound>();
        if constexpr (Bound == 2) {
            const unsigned at = q.begin++;
            return static_cast<std::uint32_t>(q.words[at / 64] >> (63 - at % 64)) & 1;
        } else {
            return q.values[q.begin++];
        }
    }

    // Batched access for the composer's fast path, giving the same values in
    // the same order as draw<Bound>():
    //   available: how many values of the bound are queued;
    //   queued: those values, in order (digits and letters);
    //   coin_words, coin_position: the coins, as bits of 64-bit words from
    //     the top bit down, and the index of the first queued one;
    //   consume: takes the first n of them as drawn;
    //   fill_queue: refills the queue once it is empty (may throw).
    template <std::uint32_t Bound>
    unsigned available()
    {
        return queue<Bound>().end - queue<Bound>().begin;
    }
    template <std::uint32_t Bound>
    const std::uint8_t* queued()
    {
        static_assert(Bound != 2);
        return queue<Bound>().values.data() + queue<Bound>().begin;
    }
    const std::uint64_t* coin_words() const { return m_coins.words.data(); }
    unsigned coin_position() const { return m_coins.begin; }
    template <std::uint32_t Bound>
    void consume(unsigned n)
    {
        queue<Bound>().begin += n;
    }
    template <std::uint32_t Bound>
    void fill_queue();

    // The random words the values are taken from. Coins are the bits of
    // 64-bit words. Digits and letters come from 32-bit words: their
    // 32x32-bit products are single instructions, which the compiler can
    // also run several at a time in vector registers, and the rejection
    // rates stay small (6.9% of words for 9 digits, 2.6% for 5 letters).
    template <std::uint32_t Bound>
    using WordFor = std::uint64_t;
    template <std::uint32_t Bound>
    static constexpr unsigned k_per_word = Bound == 2 ? 64 : BatchedDraw<WordFor<Bound>, Bound>::per_word;

    // Words a queue holds at most, so the composer's batches run long: 46 KiB
    // in all (32768 coins, 9216 digits, 5120 letters). bench/composer_bench,
    // 2^20 characters a pass, medians of 5, mixed mode: 128 words gave 0.66 G
    // characters/s, 512 words 0.71 and 1024 words 0.70; the other modes
    // gained nothing past 128.
    static constexpr unsigned k_queue_words = 512;
    template <std::uint32_t Bound>
    static constexpr unsigned k_capacity = k_queue_words * k_per_word<Bound>;

private:
    // Words expanded side by side, as independent chains of
    // multiplications that keep the multiplier busy. bench/throughput.py,
    // letters mode against dd: 2 words gave 1.02 of dd's rate, 4 words 1.11
    // and 8 words 0.97, where x86-64 runs out of registers.
    static constexpr unsigned k_words_side_by_side = 4;

    // For each v below Bound * Bound, the two values v / Bound and
    // v % Bound, as they lie in memory one after the other.
    template <std::uint32_t Bound>
    static constexpr std::array<std::array<std::uint8_t, 2>, Bound * Bound> k_value_pairs = [] {
        std::array<std::array<std::uint8_t, 2>, Bound * Bound> pairs{};
        for (std::uint32_t v = 0; v < Bound * Bound; ++v) {
            pairs[v] = {static_cast<std::uint8_t>(v / Bound), static_cast<std::uint8_t>(v % Bound)};
        }
        return pairs;
    }();


    // Digits or letters, one value a byte. The padding lets vector code
    // load a few bytes past the last value; those are never used.
    template <std::uint32_t Bound>
    struct ValueQueue {
        std::array<std::uint8_t, k_capacity<Bound> + 16> values{};
        unsigned begin = 0;
        unsigned end = 0;
        unsigned next_words = k_words_side_by_side;
    };
    // Coins stay in their words: one bit a coin, no memory per coin.
    struct CoinQueue {
        std::array<std::uint64_t, k_queue_words + 1> words{};
        unsigned begin = 0;
        unsigned end = 0;
        unsigned next_words = k_words_side_by_side;
    };
    template <std::uint32_t Bound>
    using Queue = std::conditional_t<Bound == 2, CoinQueue, ValueQueue<Bound>>;

    template <std::uint32_t Bound>
    Queue<Bound>& queue()
    {
        static_assert(Bound == 2 || Bound == 10 || Bound == 53);
        if constexpr (Bound == 2) return m_coins;
        else if constexpr (Bound == 10) return m_digits;
        else return m_letters;
    }

    template <class Word>
    Word next_word()
    {
        if (m_end - m_next < sizeof(Word)) refill();
        Word word;
        std::memcpy(&word, m_pool.data() + m_next, sizeof word);
        m_next += sizeof word;
        return word;
    }

    std::uint32_t draw_any(std::uint32_t bound);
    void refill();
    void wipe();

    ByteStream& m_bytes;
    std::array<unsigned char, k_pool_size> m_pool{};
    std::size_t m_next = 0;
    std::size_t m_end = 0;
    std::size_t m_next_fetch = k_first_fetch;
    Queue<2> m_coins;
    Queue<10> m_digits;
    Queue<53> m_letters;
};

// Refills an empty queue from accepted words.
template <std::uint32_t Bound>
void PooledRandom::fill_queue()
{
    using Word = WordFor<Bound>;
    Queue<Bound>& q = queue<Bound>();
    q.begin = q.end = 0;
    const unsigned words = q.next_words;
    q.next_words = std::min(q.next_words * 2, k_queue_words);
    for (unsigned group = 0; group < words; group += k_words_side_by_side) {
        if constexpr (Bound == 2) {
            for (unsigned w = 0; w < k_words_side_by_side; ++w) q.words[q.end / 64 + w] = next_word<Word>();
        } else {
            using Batch = BatchedDraw<Word, Bound>;
            Word states[k_words_side_by_side];
            for (Word& state : states) {
                do {
                    state = next_word<Word>();
                } while (!Batch::accepts(state));
            }
            // The first two values of each word, then the next two of each,
            // and so on: all are independent, and the words'
            // multiplications run side by side, one for two values.
            static_assert(Batch::per_word % 2 == 0);
            std::uint8_t* out = q.values.data() + q.end;
            for (unsigned i = 0; i < Batch::per_word; i += 2) {
                for (unsigned w = 0; w < k_words_side_by_side; ++w) {
                    const auto& pair = k_value_pairs<Bound>[Batch::next_two(states[w])];
                    std::memcpy(out + i * k_words_side_by_side + 2 * w, pair.data(), 2);
                }
            }
        }
        q.end += k_words_side_by_side * k_per_word<Bound>;
    }
}

} // namespace composer
