#include "randomness/pooled_random.h"

#include "failure/failure.h"
#include "secure/wipe.h"

#include <algorithm>
#include <cstring>

namespace randomness {

namespace {

std::size_t next_power_of_two(std::size_t n)
{
    std::size_t power = 1;
    while (power < n) power *= 2;
    return power;
}

// Each array of the storage on cache lines of its own.
std::size_t whole_lines(std::size_t size)
{
    constexpr std::size_t line = PooledRandom::k_storage_alignment;
    return (size + line - 1) / line * line;
}

// The next `size` bytes of the storage.
unsigned char* carve(unsigned char*& storage, std::size_t size)
{
    unsigned char* const taken = storage;
    storage += whole_lines(size);
    return taken;
}

} // namespace

PooledRandom::Capacity PooledRandom::capacity_for(std::size_t characters, bool chosen_bounds, std::size_t indices)
{
    if (characters == 0 && indices == 0)
        return {k_full_capacity.pool_bytes, k_full_capacity.queue_words, chosen_bounds};
    // A character takes at most two values (the mixed mode's coin and its
    // digit or letter), a word gives at least nine, and a word is eight
    // bytes of the pool: a pool of twice the characters' bytes, and queues
    // of a word for every eight characters, hold a short password's draws
    // with room for the words rejected. A word index takes at most half a
    // word (two a word below any bound under 2^32), so twice that too.
    // Each is capped first, as a count this large is no longer short.
    const std::size_t most = k_full_capacity.pool_bytes;
    const std::size_t drawn = 2 * std::min(characters, most) + 8 * std::min(indices, most);
    const std::size_t pool = next_power_of_two(std::max<std::size_t>(drawn, 64));
    const std::size_t words = next_power_of_two(std::min(characters, most) / 8 + k_words_side_by_side);
    const std::size_t index_entries =
        indices == 0 ? 0 : next_power_of_two(std::clamp<std::size_t>(indices, k_least_indices, k_full_indices));
    return {std::min(pool, most), static_cast<unsigned>(std::min<std::size_t>(words, k_full_capacity.queue_words)),
            chosen_bounds, static_cast<unsigned>(index_entries)};
}

std::size_t PooledRandom::storage_size(Capacity capacity)
{
    static_assert(alignof(ChosenPairs) <= k_storage_alignment && alignof(Word) <= k_storage_alignment);
    const std::size_t words = capacity.queue_words;
    std::size_t total = whole_lines(capacity.pool_bytes) + whole_lines(words * sizeof(Word)) +
                        whole_lines(words * k_per_word<10>) + whole_lines(words * k_per_word<53>);
    if (capacity.chosen_bounds) total += whole_lines(words * k_chosen_per_word) + whole_lines(sizeof(ChosenPairs));
    total += whole_lines(std::size_t{capacity.word_indices} * sizeof(std::uint32_t));
    return total;
}

PooledRandom::PooledRandom(ByteStream& bytes, unsigned char* storage, Capacity capacity)
    : m_bytes(bytes), m_capacity(capacity), m_pool(carve(storage, capacity.pool_bytes))
{
    const std::size_t words = capacity.queue_words;
    m_coins.words = reinterpret_cast<Word*>(carve(storage, words * sizeof(Word)));
    m_digits.values = carve(storage, words * k_per_word<10>);
    m_letters.values = carve(storage, words * k_per_word<53>);
    if (capacity.chosen_bounds) {
        m_chosen.values = carve(storage, words * k_chosen_per_word);
        m_chosen_pairs = new (carve(storage, sizeof(ChosenPairs))) ChosenPairs{};
    }
    if (capacity.word_indices != 0) {
        m_indices.values = reinterpret_cast<std::uint32_t*>(
            carve(storage, std::size_t{capacity.word_indices} * sizeof(std::uint32_t)));
    }
}

PooledRandom::~PooledRandom()
{
    end_pass();
}

void PooledRandom::end_pass()
{
    const std::size_t words = m_capacity.queue_words;
    secure::wipe(m_pool, m_capacity.pool_bytes);
    secure::wipe(m_coins.words, words * sizeof(Word));
    secure::wipe(m_digits.values, queue_capacity<10>());
    secure::wipe(m_letters.values, queue_capacity<53>());
    if (m_chosen.values != nullptr) secure::wipe(m_chosen.values, chosen_capacity());
    if (m_indices.values != nullptr) secure::wipe(m_indices.values, index_capacity() * sizeof(std::uint32_t));
    m_coins.empty();
    m_digits.empty();
    m_letters.empty();
    m_chosen.empty();
    m_indices.empty();
    m_next = m_end = 0;
    m_next_fetch = k_first_fetch;
    m_bytes.end_pass();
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
    if (!m_capacity.chosen_bounds) throw failure::ProgramMistake("a bound chosen with no room for one");
    std::array<std::uint8_t, k_largest_chosen> wanted{};
    for (std::uint32_t v = 0; v < below; ++v) {
        wanted[v] = static_cast<std::uint8_t>(symbols.empty() ? v : static_cast<unsigned char>(symbols[v]));
    }
    if (m_chosen_paired && below == m_chosen_draw.below() && wanted == m_chosen_symbols) return;
    secure::wipe(m_chosen.values, chosen_capacity());
    m_chosen.begin = m_chosen.end = 0;
    m_chosen_draw = AnyBoundDraw<Word>(below);
    m_chosen_symbols = wanted;
    for (std::uint32_t v = 0; v < below * below; ++v) (*m_chosen_pairs)[v] = {wanted[v / below], wanted[v % below]};
    m_chosen_paired = true;
}

void PooledRandom::fill_chosen()
{
    if (!m_chosen_paired) throw failure::ProgramMistake("a draw below a bound never chosen");
    // Two values for one multiplication by the bound squared, as the fixed
    // bounds take theirs.
    const Word square = static_cast<Word>(m_chosen_draw.below()) * m_chosen_draw.below();
    fill(m_chosen, ChosenDraw{m_chosen_draw, m_chosen_draw.per_word(), square, *m_chosen_pairs, m_chosen_symbols},
         m_capacity.queue_words);
}

void PooledRandom::choose_index_bound(std::uint32_t below)
{
    if (below < 2) throw failure::ProgramMistake("a word index's bound is below 2");
    if (m_indices.values == nullptr) throw failure::ProgramMistake("a word index drawn with no room for one");
    if (m_index_bound_chosen && below == m_index_draw.below()) return;
    secure::wipe(m_indices.values, index_capacity() * sizeof(std::uint32_t));
    m_indices.begin = m_indices.end = 0;
    m_index_draw = AnyBoundDraw<Word>(below);
    m_index_bound_chosen = true;
}

void PooledRandom::fill_indices()
{
    if (!m_index_bound_chosen) throw failure::ProgramMistake("a word index drawn below a bound never chosen");
    const unsigned per_word = m_index_draw.per_word();
    // Whole groups of words side by side; the least capacity holds a group
    // at the most values a word.
    const unsigned most_words = m_capacity.word_indices / per_word / k_words_side_by_side * k_words_side_by_side;
    if (most_words == 0) throw failure::ProgramMistake("an index queue too small for a group of words");
    fill(m_indices, IndexDraw{m_index_draw, per_word}, most_words);
}

void PooledRandom::refill()
{
    const std::size_t size = m_next_fetch;
    m_bytes.read(m_pool, size);
    m_next = 0;
    m_end = size;
    m_next_fetch = std::min(size * 2, m_capacity.pool_bytes);
}

} // namespace randomness
