#pragma once

#include "randomness/any_bound_draw.h"
#include "randomness/batched_draw.h"
#include "randomness/byte_stream.h"
#include "secure/wipe.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace randomness {

// What a PooledRandom holds at most (PooledRandom::Capacity): the pool's
// bytes (a power of two from 64), the words a queue holds (a power of two
// from 4, the words expanded side by side), whether there is room for a
// bound chosen at run time, and the word indices the index queue holds (0
// for no index queue, or a power of two from PooledRandom::k_least_indices
// to k_full_indices). Outside the class, so that the class's constants can
// be made of it with its last member left out.
struct PoolCapacity {
    std::size_t pool_bytes;
    unsigned queue_words;
    bool chosen_bounds;
    unsigned word_indices = 0;
};

// The program's random source: buffers bytes from a ByteStream and turns
// them into unbiased draws below 2, 10 and 53, below one bound chosen at
// run time (2 to 94, the size of a character policy's alphabet), and below
// a word list's size (2 to 2^32 - 1), several per 64-bit word where the
// bound allows (see BatchedDraw and AnyBoundDraw).
//
// Each of the five bounds has its own queue of values; a draw takes the
// next value of its bound's queue. The values of a queue are independent of
// every other draw, so taking them queue by queue gives exactly the
// distribution of drawing every value afresh, while filling a queue
// expands several words side by side and a draw is one load or one bit.
//
// Refills of the byte pool, and fills of each queue, grow with demand
// within a pass, from a small first one up to their capacity, so a short
// password does not pay for a large one. The capacities are chosen when
// the source is made, for the most it will be asked at once: they hold
// only what the composer's batches need, and all of it is locked memory,
// so a run that writes one short password locks little more than it
// draws.
//
// The lifecycle, with the same names down to the byte stream:
//   start_pass()  a pass begins: nothing of an earlier pass is held, and
//                 the first fresh bytes are fetched (on Linux, under a
//                 fresh key);
//   end_pass()    everything held is wiped and any key forgotten,
//                 fetching nothing;
//   destructor    the program ends: as end_pass().
// A draw outside a pass is a failure::ProgramMistake (the byte stream's).
// It only draws: what its draws pass through beyond its own memory (the
// vector registers, a signal handler's stack) is cleared by the owner of
// the pass, after end_pass() (composer::PassHygiene).
class PooledRandom final {
public:
    // One ChaCha20 block at the start of a pass: enough for a password of a
    // few dozen characters.
    static constexpr std::size_t k_first_fetch = 64;

    using Capacity = PoolCapacity;
    // For long output: a pool small enough to stay in the first-level data
    // cache, queues long enough that the composer's batches run long. No
    // index queue: only a run of passphrases draws word indices.
    static constexpr Capacity k_full_capacity{std::size_t{16} * 1024, 512, true};
    // The index queue at its least, room for the words expanded side by
    // side at the most values a word carries (63, below 2), and at its
    // most, for long runs of passphrases.
    static constexpr unsigned k_least_indices = 256;
    static constexpr unsigned k_full_indices = 2048;
    // Enough to draw `characters` characters and `indices` word indices
    // without a refill more than the full capacity would make, the pool and
    // the queues at most the full capacity's, and an index queue only for
    // indices. Both 0 (the menu's) stands for as many characters as may
    // come; a run of passphrases draws no character and asks for
    // capacity_for(0, false, indices).
    static Capacity capacity_for(std::size_t characters, bool chosen_bounds, std::size_t indices = 0);
    // The storage a source of this capacity keeps its bytes and values in:
    // storage_size(capacity) bytes aligned to k_storage_alignment, zeroed,
    // in the program's secret memory, as the source itself is.
    static std::size_t storage_size(Capacity capacity);
    static constexpr std::size_t k_storage_alignment = 64;

    PooledRandom(ByteStream& bytes, unsigned char* storage, Capacity capacity);
    ~PooledRandom();
    PooledRandom(const PooledRandom&) = delete;
    PooledRandom& operator=(const PooledRandom&) = delete;

    void start_pass();
    void end_pass();

    // The next value below 2, 10 or 53.
    template <std::uint32_t Below>
    std::uint32_t draw()
    {
        auto& q = queue<Below>();
        if (q.begin == q.end) fill_queue<Below>();
        if constexpr (Below == 2) {
            const unsigned at = q.begin++;
            return static_cast<std::uint32_t>(q.words[at / 64] >> (63 - at % 64)) & 1;
        } else {
            return q.values[q.begin++];
        }
    }

    // Batched access for the composer's fast path, giving the same values in
    // the same order as draw<Below>():
    //   available: how many values of the bound are queued;
    //   queued: those values, in order (digits and letters);
    //   coin_words, coin_position: the coins, as bits of 64-bit words from
    //     the top bit down, and the index of the first queued one;
    //   consume: takes the first n of them as drawn;
    //   fill_queue: refills the queue once it is empty (may throw).
    template <std::uint32_t Below>
    unsigned available()
    {
        return queue<Below>().end - queue<Below>().begin;
    }
    template <std::uint32_t Below>
    const std::uint8_t* queued()
    {
        static_assert(Below != 2);
        return queue<Below>().values + queue<Below>().begin;
    }
    const std::uint64_t* coin_words() const { return m_coins.words; }
    unsigned coin_position() const { return m_coins.begin; }
    template <std::uint32_t Below>
    void consume(unsigned n)
    {
        queue<Below>().begin += n;
    }
    template <std::uint32_t Below>
    void fill_queue()
    {
        fill(queue<Below>(), FixedDraw<Below>{}, m_capacity.queue_words);
    }

    // The bound chosen at run time, with the same access as the fixed ones.
    // With `symbols` (one byte for each value below the bound), each draw
    // is given as the symbol of its value, put in place as the queue is
    // filled: the composer takes a policy's characters as they lie. Choosing
    // another bound or other symbols than those queued wipes the queue;
    // choosing the same keeps what is queued.
    void choose_bound(std::uint32_t below, std::string_view symbols = {});
    // Values the chosen bound's queue holds at most: none without room for
    // a bound chosen at run time.
    std::size_t chosen_capacity() const
    {
        return m_capacity.chosen_bounds ? m_capacity.queue_words * k_chosen_per_word : 0;
    }
    unsigned available_chosen() const { return m_chosen.end - m_chosen.begin; }
    const std::uint8_t* queued_chosen() const { return m_chosen.values + m_chosen.begin; }
    void consume_chosen(unsigned n) { m_chosen.begin += n; }
    void fill_chosen();

    // Word indices below a bound chosen at run time, a word list's size (2
    // to 2^32 - 1), with the same access as the chosen bound's, in a queue
    // of their own, 32-bit entries: a list may hold more than 2^16 words,
    // and one width keeps one fill and one reading loop for every list,
    // for a queue of a few KiB at most. Choosing another bound wipes the
    // queue; choosing the same keeps what is queued.
    void choose_index_bound(std::uint32_t below);
    // Indices the queue holds at most: none without room for them.
    std::size_t index_capacity() const { return m_capacity.word_indices; }
    unsigned available_indices() const { return m_indices.end - m_indices.begin; }
    const std::uint32_t* queued_indices() const { return m_indices.values + m_indices.begin; }
    void consume_indices(unsigned n) { m_indices.begin += n; }
    void fill_indices();

    // Every value comes from 64-bit words: a coin is one bit of a word, and
    // an accepted word gives 18 digits or 10 letter draws.
    using Word = std::uint64_t;
    template <std::uint32_t Below>
    static constexpr unsigned k_per_word = Below == 2 ? 64 : BatchedDraw<Word, Below>::per_word;

    // Values of a bound a queue holds at most.
    template <std::uint32_t Below>
    unsigned queue_capacity() const
    {
        return m_capacity.queue_words * k_per_word<Below>;
    }

private:
    // Words expanded side by side, as independent chains of
    // multiplications that keep the multiplier busy; eight run out of
    // registers on x86-64.
    static constexpr unsigned k_words_side_by_side = 4;

    // For each v below Below * Below, the two values v / Below and
    // v % Below, as they lie in memory one after the other.
    template <std::uint32_t Below>
    static constexpr std::array<std::array<std::uint8_t, 2>, std::size_t{Below} * Below> k_value_pairs = [] {
        std::array<std::array<std::uint8_t, 2>, std::size_t{Below} * Below> pairs{};
        for (std::uint32_t v = 0; v < Below * Below; ++v) {
            pairs[v] = {static_cast<std::uint8_t>(v / Below), static_cast<std::uint8_t>(v % Below)};
        }
        return pairs;
    }();

    // Digits or letters, one value a byte. The composer's kernels read
    // nothing past the values queued (composer/letter_kernel.h), so the
    // queue holds no more than its capacity.
    // Where a queue stands; its storage is in the secret memory.
    struct QueueCursor {
        unsigned begin = 0;
        unsigned end = 0;
        unsigned next_words = k_words_side_by_side;
        void empty() { *this = {}; }
    };
    struct ValueQueue : QueueCursor {
        std::uint8_t* values = nullptr;
    };
    // Coins stay in their words: one bit a coin, no memory per coin.
    struct CoinQueue : QueueCursor {
        std::uint64_t* words = nullptr;
    };
    // Word indices, one 32-bit entry each.
    struct IndexQueue : QueueCursor {
        std::uint32_t* values = nullptr;
    };
    template <std::uint32_t Below>
    using Queue = std::conditional_t<Below == 2, CoinQueue, ValueQueue>;
    // The chosen bound's values: at most 63 a word (below 2).
    static constexpr std::size_t k_chosen_per_word = 64;
    // The largest chosen bound: the printable ASCII characters but the
    // space, whose pairs the table below holds.
    static constexpr std::size_t k_largest_chosen = 94;
    using ChosenPairs = std::array<std::array<std::uint8_t, 2>, k_largest_chosen * k_largest_chosen>;

    // What fill() expands a queue's words with: a fixed bound's draw, whose
    // values a word, multiplier and table of pairs are constants of the
    // program, or the bound chosen at run time, with the same operations.
    template <std::uint32_t Below>
    struct FixedDraw {
        using Batch = BatchedDraw<Word, Below>;
        static constexpr unsigned per_word = k_per_word<Below>;
        static bool accepts(Word word) { return Batch::accepts(word); }
        // The next two values, with one multiplication.
        static const std::uint8_t* next_two(Word& state) { return k_value_pairs<Below>[Batch::next_two(state)].data(); }
        static std::uint8_t next(Word& state) { return static_cast<std::uint8_t>(Batch::next(state)); }
    };
    struct ChosenDraw {
        AnyBoundDraw<Word> draw;
        unsigned per_word;
        Word square;
        const ChosenPairs& pairs;
        const std::array<std::uint8_t, k_largest_chosen>& symbols;

        bool accepts(Word word) const { return draw.accepts(word); }
        const std::uint8_t* next_two(Word& state) const
        {
            using Wide = WideOf<Word>::type;
            const Wide m = static_cast<Wide>(state) * square;
            state = static_cast<Word>(m);
            return pairs[static_cast<std::size_t>(m >> AnyBoundDraw<Word>::word_bits)].data();
        }
        std::uint8_t next(Word& state) const { return symbols[draw.next(state)]; }
    };
    // A word index is a value below the list's size as it is, one
    // multiplication each: no table of pairs for a bound this large.
    struct IndexDraw {
        AnyBoundDraw<Word> draw;
        unsigned per_word;
        bool accepts(Word word) const { return draw.accepts(word); }
        std::uint32_t next(Word& state) const { return draw.next(state); }
    };

    // The draw by value: its fields stay in registers, where the values'
    // stores, which may alias anything, cannot make them be read again.
    // `most_words`: the words the queue has room for at the draw's values
    // a word.
    template <class Draw, class Q>
    void fill(Q& q, Draw draw, unsigned most_words);

    template <std::uint32_t Below>
    Queue<Below>& queue()
    {
        static_assert(Below == 2 || Below == 10 || Below == 53);
        if constexpr (Below == 2) return m_coins;
        else if constexpr (Below == 10) return m_digits;
        else return m_letters;
    }

    template <class Word>
    Word next_word()
    {
        if (m_end - m_next < sizeof(Word)) refill();
        Word word;
        std::memcpy(&word, m_pool + m_next, sizeof word);
        m_next += sizeof word;
        return word;
    }

    void refill();

    ByteStream& m_bytes;
    Capacity m_capacity;
    unsigned char* m_pool;
    std::size_t m_next = 0;
    std::size_t m_end = 0;
    std::size_t m_next_fetch = k_first_fetch;
    Queue<2> m_coins;
    Queue<10> m_digits;
    Queue<53> m_letters;
    ValueQueue m_chosen;
    AnyBoundDraw<Word> m_chosen_draw{static_cast<std::uint32_t>(k_largest_chosen)};
    // The symbol of each value below the chosen bound (the value itself
    // when none were given), and for each v below the bound squared the
    // symbols of v / bound and v % bound, as k_value_pairs holds the fixed
    // bounds' values; made when a bound is first chosen.
    std::array<std::uint8_t, k_largest_chosen> m_chosen_symbols{};
    ChosenPairs* m_chosen_pairs = nullptr;
    bool m_chosen_paired = false;
    IndexQueue m_indices;
    AnyBoundDraw<Word> m_index_draw{2};
    bool m_index_bound_chosen = false;
};

// Refills an empty queue from accepted words: coins as the words
// themselves, other values as a group of words expanded side by side, the
// first two values of each word, then the next two of each, and so on (all
// are independent), and the last one alone when a word carries an odd
// number; word indices one at a time, the first of each word, then the
// next of each.
template <class Draw, class Q>
void PooledRandom::fill(Q& q, const Draw draw, const unsigned most_words)
{
    q.begin = q.end = 0;
    // The index queue's bound may have changed to one with more values a
    // word since the last fill grew it.
    const unsigned words = std::min(q.next_words, most_words);
    q.next_words = std::min(words * 2, most_words);
    const unsigned per_word = draw.per_word;
    if constexpr (std::is_same_v<Q, CoinQueue>) {
        for (; q.end < words * per_word; q.end += per_word) q.words[q.end / per_word] = next_word<Word>();
    } else {
        // The words being expanded are the pool's random bytes: on the
        // stack only while this runs, and wiped however it ends, a failed
        // refill too.
        secure::WipedWords<Word, k_words_side_by_side> states;
        for (unsigned group = 0; group < words; group += k_words_side_by_side) {
            for (Word& state : states) {
                do {
                    state = next_word<Word>();
                } while (!draw.accepts(state));
            }
            auto* const out = q.values + q.end;
            if constexpr (std::is_same_v<Q, IndexQueue>) {
                for (std::size_t i = 0; i < per_word; ++i) {
                    for (std::size_t w = 0; w < k_words_side_by_side; ++w) {
                        out[i * k_words_side_by_side + w] = draw.next(states[w]);
                    }
                }
            } else {
                std::size_t i = 0;
                for (; i + 2 <= per_word; i += 2) {
                    for (std::size_t w = 0; w < k_words_side_by_side; ++w) {
                        std::memcpy(out + i * k_words_side_by_side + 2 * w, draw.next_two(states[w]), 2);
                    }
                }
                if (i < per_word) {
                    for (std::size_t w = 0; w < k_words_side_by_side; ++w) {
                        out[i * k_words_side_by_side + w] = draw.next(states[w]);
                    }
                }
            }
            q.end += k_words_side_by_side * per_word;
        }
    }
}

} // namespace randomness
