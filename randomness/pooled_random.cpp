#include "randomness/pooled_random.h"

#include "failure/failure.h"
#include "secure/signal_stack.h"
#include "secure/vector_registers.h"
#include "secure/wipe.h"

#include <algorithm>
#include <cstring>

namespace randomness {

PooledRandom::~PooledRandom()
{
    end_pass();
}

void PooledRandom::end_pass()
{
    secure::wipe(m_pool.data(), m_pool.size());
    secure::wipe(m_coins.words.data(), sizeof m_coins.words);
    secure::wipe(m_digits.values.data(), m_digits.values.size());
    secure::wipe(m_letters.values.data(), m_letters.values.size());
    secure::wipe(m_chosen.values.data(), m_chosen.values.size());
    m_coins = {};
    m_digits = {};
    m_letters = {};
    m_chosen.begin = m_chosen.end = 0;
    m_chosen.next_words = k_words_side_by_side;
    m_next = m_end = 0;
    m_next_fetch = k_first_fetch;
    m_bytes.end_pass();
    // The wipes above pass through the registers too.
    secure::clear_vector_registers();
    // After the registers: a signal that comes during this wipe saves them
    // cleared. The wipe itself only writes zeros.
    secure::wipe_signal_stack();
}

void PooledRandom::start_pass()
{
    end_pass();
    m_bytes.start_pass();
    refill();
}

void PooledRandom::choose_bound(std::uint32_t below, std::string_view symbols)
{
    if (below < 2 || below > k_largest_chosen || (!symbols.empty() && symbols.size() != below)) {
        throw failure::ProgramMistake("a draw's bound is outside 2 to 94, or its symbols do not match it");
    }
    std::array<std::uint8_t, k_largest_chosen> wanted{};
    for (std::uint32_t v = 0; v < below; ++v) {
        wanted[v] = static_cast<std::uint8_t>(symbols.empty() ? v : static_cast<unsigned char>(symbols[v]));
    }
    if (m_chosen_paired && below == m_chosen_draw.below() && wanted == m_chosen_symbols) return;
    secure::wipe(m_chosen.values.data(), m_chosen.values.size());
    m_chosen.begin = m_chosen.end = 0;
    m_chosen_draw = AnyBoundDraw<Word>(below);
    m_chosen_symbols = wanted;
    for (std::uint32_t v = 0; v < below * below; ++v) m_chosen_pairs[v] = {wanted[v / below], wanted[v % below]};
    m_chosen_paired = true;
}

// As fill_queue: the first value of each word of a group, then the second
// of each, and so on, so that the words' multiplications run side by side.
void PooledRandom::fill_chosen()
{
    if (!m_chosen_paired) throw failure::ProgramMistake("a draw below a bound never chosen");
    ChosenQueue& q = m_chosen;
    q.begin = q.end = 0;
    const unsigned words = q.next_words;
    q.next_words = std::min(q.next_words * 2, k_queue_words);
    const AnyBoundDraw<Word> draw = m_chosen_draw;
    const unsigned per_word = draw.per_word();
    // The words being expanded are the pool's random bytes: on the stack
    // only while this runs, and wiped however it ends, a failed refill too.
    Word states[k_words_side_by_side];
    const secure::WipeOnLeaving wipe_states(states, sizeof states);
    for (unsigned group = 0; group < words; group += k_words_side_by_side) {
        for (Word& state : states) {
            do {
                state = next_word<Word>();
            } while (!draw.accepts(state));
        }
        // Two values for one multiplication by bound squared, as the fixed
        // bounds take theirs, and the last one alone when a word carries
        // an odd number.
        std::uint8_t* out = q.values.data() + q.end;
        const Word square = static_cast<Word>(draw.below()) * draw.below();
        std::size_t i = 0;
        for (; i + 2 <= per_word; i += 2) {
            for (std::size_t w = 0; w < k_words_side_by_side; ++w) {
                using Wide = WideOf<Word>::type;
                const Wide m = static_cast<Wide>(states[w]) * square;
                states[w] = static_cast<Word>(m);
                std::memcpy(out + i * k_words_side_by_side + 2 * w,
                            m_chosen_pairs[static_cast<std::size_t>(m >> AnyBoundDraw<Word>::word_bits)].data(), 2);
            }
        }
        if (i < per_word) {
            for (std::size_t w = 0; w < k_words_side_by_side; ++w) {
                out[i * k_words_side_by_side + w] = m_chosen_symbols[draw.next(states[w])];
            }
        }
        q.end += k_words_side_by_side * per_word;
    }
}

void PooledRandom::refill()
{
    const std::size_t size = m_next_fetch;
    m_bytes.read(m_pool.data(), size);
    m_next = 0;
    m_end = size;
    m_next_fetch = std::min(size * 2, k_pool_size);
}

} // namespace randomness
