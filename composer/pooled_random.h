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
// distribution of drawing every value afresh, while a top-up expands
// several words side by side and a draw is one load.
//
// Refills of the byte pool, and top-ups of each queue, grow with demand
// within a pass, from a small first one up to their capacity, so a short
// password does not pay for a large one.
class PooledRandom final : public RandomSource {
public:
    static constexpr std::size_t k_first_fetch = 64;
    static constexpr std::size_t k_pool_size = 64 * 1024;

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
        Queue<Bound>& q = queue<Bound>();
        if (q.begin == q.end) fill_queue<Bound>();
        return q.values[q.begin++];
    }

    // Batched access for the composer's fast path, giving the same values in
    // the same order as draw<Bound>():
    //   available: how many values of the bound are queued;
    //   queued: those values, in order;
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
        return queue<Bound>().values.data() + queue<Bound>().begin;
    }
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

    // Words a queue holds at most: long batches for the composer at a few
    // KiB of memory (8192 coins, 1152 digits, 640 letters).
    static constexpr unsigned k_queue_words = 128;
    template <std::uint32_t Bound>
    static constexpr unsigned k_capacity = k_queue_words * k_per_word<Bound>;

private:
    // Words expanded side by side, as independent chains of
    // multiplications that keep the multiplier busy.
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

    // For each byte, its eight bits from the top down, one per byte.
    static constexpr std::array<std::uint64_t, 256> k_spread_bits = [] {
        std::array<std::uint64_t, 256> spread{};
        for (unsigned byte = 0; byte < 256; ++byte) {
            for (unsigned bit = 0; bit < 8; ++bit) {
                // Little-endian order: the first value in memory is the
                // lowest byte of the word.
                spread[byte] |= static_cast<std::uint64_t>((byte >> (7 - bit)) & 1) << (8 * bit);
            }
        }
        return spread;
    }();

    template <std::uint32_t Bound>
    struct Queue {
        std::array<std::uint8_t, k_capacity<Bound>> values{};
        unsigned begin = 0;
        unsigned end = 0;
        unsigned next_words = k_words_side_by_side;
    };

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
        Word states[k_words_side_by_side];
        std::uint8_t* out = q.values.data() + q.end;
        if constexpr (Bound == 2) {
            // Every bit of a word is a coin, from the top bit down; a table
            // spreads each byte over the eight values it holds.
            for (unsigned w = 0; w < k_words_side_by_side; ++w) {
                const Word word = next_word<Word>();
                for (unsigned byte = 0; byte < 8; ++byte) {
                    const unsigned bits = static_cast<unsigned>(word >> (56 - 8 * byte)) & 0xff;
                    std::memcpy(out + w * 64 + byte * 8, &k_spread_bits[bits], 8);
                }
            }
        } else {
            using Batch = BatchedDraw<Word, Bound>;
            for (Word& state : states) {
                do {
                    state = next_word<Word>();
                } while (!Batch::accepts(state));
            }
            // The first two values of each word, then the next two of each,
            // and so on: all are independent, and the words'
            // multiplications run side by side, one for two values.
            static_assert(Batch::per_word % 2 == 0);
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
