#include "composer/passphrase_composer.h"

#include <algorithm>
#include <cstring>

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
    const char* const bytes = passphrase.list.bytes();
    const std::uint32_t* const offsets = passphrase.list.offsets();
    const char* const delimiter = passphrase.delimiter.data();
    const std::size_t delimiter_size = passphrase.delimiter.size();
    for (std::size_t line_number = 0; line_number < lines; ++line_number) {
        const auto [begin, end] = out.free_space();
        Line line{begin, begin, end};
        for (std::size_t left = passphrase.words; left > 0;) {
            if (random.available_indices() == 0) random.fill_indices();
            const auto taken = static_cast<unsigned>(std::min<std::size_t>(left, random.available_indices()));
            const std::uint32_t* const indices = random.queued_indices();
            for (unsigned i = 0; i < taken; ++i) {
                const std::uint32_t from = offsets[indices[i]];
                const std::uint32_t size = offsets[indices[i] + 1] - from;
                put(line, bytes + from, size, out);
                if (left - i > 1) put(line, delimiter, delimiter_size, out);
                else put(line, "\n", 1, out);
            }
            random.consume_indices(taken);
            left -= taken;
        }
        out.commit(line.next);
    }
}

} // namespace composer
