#include "composer/passphrase_composer.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <tuple>

namespace composer {

namespace {

// The line being written: from `start` to `next` in the buffer's free
// space, which ends at `end`.
struct Line {
    char* start;
    char* next;
    char* end;
    // Moved to the start of a block once already: it cannot move again.
    bool moved = false;
    // Longer than the buffer: committed and written out block by block.
    bool running = false;
};

// Puts `size` bytes at the line's end where they do not fit in the free
// space. A line with whole lines before it in the block sends those out
// first and moves to the block's start; one that cannot fit even there is
// longer than the buffer, and runs from the block's start across whole
// blocks.
void put_past_the_end(Line& line, const char* data, std::size_t size, output::BlockOutputBuffer& out)
{
    if (!line.running) {
        if (!line.moved && out.held() > 0) {
            const auto written = static_cast<std::size_t>(line.next - line.start);
            out.end_block();
            const auto [begin, end] = out.free_space();
            std::memmove(begin, line.start, written);
            line = {begin, begin + written, end, true, false};
            if (size <= static_cast<std::size_t>(line.end - line.next)) {
                std::memcpy(line.next, data, size);
                line.next += size;
                return;
            }
        }
        line.running = true;
    }
    while (size > 0) {
        if (line.next == line.end) {
            // Full: the next free space is a new block.
            out.commit(line.next);
            const auto [begin, end] = out.free_space();
            line.next = begin;
            line.end = end;
        }
        const std::size_t part = std::min(size, static_cast<std::size_t>(line.end - line.next));
        std::memcpy(line.next, data, part);
        line.next += part;
        data += part;
        size -= part;
    }
}

inline void put(Line& line, const char* data, std::size_t size, output::BlockOutputBuffer& out)
{
    if (size <= static_cast<std::size_t>(line.end - line.next)) {
        std::memcpy(line.next, data, size);
        line.next += size;
    } else {
        put_past_the_end(line, data, size, out);
    }
}

// Lines of "\n" alone, a free space's worth at a time.
void write_empty_lines(std::size_t lines, output::BlockOutputBuffer& out)
{
    while (lines > 0) {
        const auto [begin, end] = out.free_space();
        const std::size_t room = std::min(lines, static_cast<std::size_t>(end - begin));
        std::memset(begin, '\n', room);
        out.commit(begin + room);
        lines -= room;
    }
}

// The words, and what a copy of one may touch: a word of up to 16 bytes
// is copied as 16 where the list's bytes go on that far, and the delimiter
// as 8 when it is no longer, fixed copies that cost less than a call of
// memcpy for the few bytes of a word. What they write past the word lands
// in the free space, where the next word or the end of line goes.
class WordCopier {
public:
    explicit WordCopier(const Passphrase& passphrase)
        : m_bytes(passphrase.list.bytes()),
          m_offsets(passphrase.list.offsets()),
          m_delimiter(passphrase.delimiter),
          m_short_delimiter(passphrase.delimiter.size() <= k_delimiter_copy)
    {
        const std::uint32_t total = m_offsets[passphrase.list.size()];
        m_last_whole_copy = total >= k_word_copy ? total - k_word_copy : 0;
        m_whole_copies = total >= k_word_copy;
        std::memcpy(m_padded_delimiter, m_delimiter.data(), m_short_delimiter ? m_delimiter.size() : 0);
        const std::size_t word_room = std::max<std::size_t>(passphrase.list.longest(), k_word_copy);
        const std::size_t delimiter_room = std::max(m_delimiter.size(), k_delimiter_copy);
        m_line_room = passphrase.words * (word_room + delimiter_room) + 1;
    }

    // The free space that surely holds a line with all its copies.
    std::size_t line_room() const { return m_line_room; }

    // Word `index` and the delimiter after it, at `next`; returns their end.
    char* word_and_delimiter(char* next, std::uint32_t index) const
    {
        const std::uint32_t from = m_offsets[index];
        const std::uint32_t size = m_offsets[index + 1] - from;
        if (size <= k_word_copy && from <= m_last_whole_copy && m_whole_copies) {
            std::memcpy(next, m_bytes + from, k_word_copy);
        } else {
            std::memcpy(next, m_bytes + from, size);
        }
        next += size;
        if (m_short_delimiter) std::memcpy(next, m_padded_delimiter, k_delimiter_copy);
        else std::memcpy(next, m_delimiter.data(), m_delimiter.size());
        return next + m_delimiter.size();
    }

    // The end of a line whose last word `next` follows with its delimiter.
    char* end_line(char* next) const
    {
        next -= m_delimiter.size();
        *next = '\n';
        return next + 1;
    }

    std::string_view word(std::uint32_t index) const
    {
        return {m_bytes + m_offsets[index], static_cast<std::size_t>(m_offsets[index + 1] - m_offsets[index])};
    }
    std::string_view delimiter() const { return m_delimiter; }

private:
    static constexpr std::size_t k_word_copy = 16;
    static constexpr std::size_t k_delimiter_copy = 8;

    const char* m_bytes;
    const std::uint32_t* m_offsets;
    std::string_view m_delimiter;
    bool m_short_delimiter;
    char m_padded_delimiter[k_delimiter_copy] = {};
    std::uint32_t m_last_whole_copy = 0;
    bool m_whole_copies = false;
    std::size_t m_line_room = 0;
};

// One line, each word checked against the free space: near a block's end,
// or for a line that may outgrow it.
void write_checked_line(std::size_t words, const WordCopier& copier, randomness::PooledRandom& random,
                        output::BlockOutputBuffer& out)
{
    const auto [begin, end] = out.free_space();
    Line line{begin, begin, end};
    for (std::size_t left = words; left > 0;) {
        if (random.available_indices() == 0) random.fill_indices();
        const auto taken = static_cast<unsigned>(std::min<std::size_t>(left, random.available_indices()));
        const std::uint32_t* const indices = random.queued_indices();
        for (unsigned i = 0; i < taken; ++i) {
            const std::string_view word = copier.word(indices[i]);
            put(line, word.data(), word.size(), out);
            if (left - i > 1) put(line, copier.delimiter().data(), copier.delimiter().size(), out);
            else put(line, "\n", 1, out);
        }
        random.consume_indices(taken);
        left -= taken;
    }
    out.commit(line.next);
}

} // namespace

void compose_passphrases(const Passphrase& passphrase, std::size_t lines, randomness::PooledRandom& random,
                         output::BlockOutputBuffer& out)
{
    if (passphrase.words == 0) {
        write_empty_lines(lines, out);
        return;
    }
    if (lines == 0) return;
    random.choose_index_bound(passphrase.list.size());
    const WordCopier copier(passphrase);
    const std::size_t line_room = copier.line_room();
    // The lines written unchecked are committed together, where a checked
    // line or the end comes.
    auto [next, end] = out.free_space();
    for (std::size_t line = 0; line < lines; ++line) {
        if (static_cast<std::size_t>(end - next) < line_room) {
            out.commit(next);
            write_checked_line(passphrase.words, copier, random, out);
            // A full buffer goes out when the next line comes, not before.
            if (line + 1 == lines) return;
            std::tie(next, end) = out.free_space();
            continue;
        }
        for (std::size_t left = passphrase.words; left > 0;) {
            if (random.available_indices() == 0) random.fill_indices();
            const auto taken = static_cast<unsigned>(std::min<std::size_t>(left, random.available_indices()));
            const std::uint32_t* const indices = random.queued_indices();
            for (unsigned i = 0; i < taken; ++i) next = copier.word_and_delimiter(next, indices[i]);
            random.consume_indices(taken);
            left -= taken;
        }
        next = copier.end_line(next);
    }
    out.commit(next);
}

} // namespace composer
