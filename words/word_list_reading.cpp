#include "words/word_list_reading.h"

#include "failure/failure.h"
#include "words/text_rules.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace words {

namespace {

constexpr std::string_view k_byte_order_mark = "\xEF\xBB\xBF";

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view line)
{
    std::size_t begin = 0;
    std::size_t end = line.size();
    while (begin < end && is_blank(line[begin])) ++begin;
    while (end > begin && is_blank(line[end - 1])) --end;
    return line.substr(begin, end - begin);
}

// The lines after the byte-order mark, one at a time, with their numbers
// as a text editor shows them (the mark's line is line 1).
class Lines {
public:
    explicit Lines(std::string_view bytes)
        : m_bytes(bytes),
          m_at(bytes.substr(0, k_byte_order_mark.size()) == k_byte_order_mark ? k_byte_order_mark.size() : 0)
    {
    }

    bool next(std::string_view& line)
    {
        if (m_at >= m_bytes.size()) return false;
        std::size_t end = m_bytes.find('\n', m_at);
        if (end == std::string_view::npos) end = m_bytes.size();
        line = m_bytes.substr(m_at, end - m_at);
        m_at = end + 1;
        ++m_number;
        return true;
    }
    std::size_t number() const { return m_number; }

private:
    std::string_view m_bytes;
    std::size_t m_at;
    std::size_t m_number = 0;
};

[[noreturn]] void refuse(std::string_view shown_name, const std::string& problem)
{
    throw failure::BadWordList("word list " + std::string(shown_name) + ": " + problem);
}

void check_word(std::string_view word, std::string_view shown_name, std::size_t line)
{
    const TextFault fault = first_fault(word);
    if (fault.kind == TextFault::Kind::none) return;
    std::string problem = ", line " + std::to_string(line) + ": ";
    if (fault.kind == TextFault::Kind::not_utf8) {
        problem += "not valid UTF-8";
    } else {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(fault.control));
        problem += "holds the control character ";
        problem += code;
    }
    throw failure::BadWordList("word list " + std::string(shown_name) + problem);
}

// The distinct words in the order they first come, each line looked up
// once in an open-addressing table of the words' numbers, rather than every
// line sorted: a list may have up to 2^25 lines.
class DistinctWords {
public:
    // Adds `word` unless it is there already.
    void add(std::string_view word)
    {
        if (2 * (m_offsets.size() - 1) >= m_table.size()) grow();
        std::size_t slot = hash_of(word) & (m_table.size() - 1);
        for (; m_table[slot] != 0; slot = (slot + 1) & (m_table.size() - 1)) {
            if (word_at(m_table[slot] - 1) == word) return;
        }
        m_bytes.insert(m_bytes.end(), word.begin(), word.end());
        m_offsets.push_back(static_cast<std::uint32_t>(m_bytes.size()));
        m_table[slot] = static_cast<std::uint32_t>(m_offsets.size() - 1);
    }
    std::size_t size() const { return m_offsets.size() - 1; }
    WordList take()
    {
        std::vector<std::uint32_t>().swap(m_table);
        return WordList(std::move(m_bytes), std::move(m_offsets));
    }

private:
    std::string_view word_at(std::uint32_t i) const
    {
        return {m_bytes.data() + m_offsets[i], static_cast<std::size_t>(m_offsets[i + 1] - m_offsets[i])};
    }

    static std::uint64_t hash_of(std::string_view word)
    {
        std::uint64_t hash = 0x9e3779b97f4a7c15u ^ word.size();
        std::size_t at = 0;
        for (; at + 8 <= word.size(); at += 8) {
            std::uint64_t chunk = 0;
            std::memcpy(&chunk, word.data() + at, 8);
            hash = (hash ^ chunk) * 0xff51afd7ed558ccdu;
            hash ^= hash >> 29;
        }
        std::uint64_t tail = 0;
        std::memcpy(&tail, word.data() + at, word.size() - at);
        // MurmurHash3's finaliser, so that the table's low bits depend on
        // every byte.
        hash ^= tail;
        hash = (hash ^ (hash >> 33)) * 0xff51afd7ed558ccdu;
        hash = (hash ^ (hash >> 33)) * 0xc4ceb9fe1a85ec53u;
        return hash ^ (hash >> 33);
    }

    // Twice the slots, each word put back in its place: the table stays
    // at most half full.
    void grow()
    {
        m_table.assign(m_table.empty() ? 1024 : 2 * m_table.size(), 0);
        for (std::uint32_t i = 0; i + 1 < m_offsets.size(); ++i) {
            std::size_t slot = hash_of(word_at(i)) & (m_table.size() - 1);
            while (m_table[slot] != 0) slot = (slot + 1) & (m_table.size() - 1);
            m_table[slot] = i + 1;
        }
    }

    std::vector<char> m_bytes;
    std::vector<std::uint32_t> m_offsets{0};
    // 0 for an empty slot, or a word's number plus 1.
    std::vector<std::uint32_t> m_table;
};

} // namespace

WordList read_word_list(std::string_view bytes, std::string_view shown_name)
{
    if (bytes.size() > k_largest_list_file) {
        refuse(shown_name, "larger than " + std::to_string(k_largest_list_file) + " bytes");
    }
    DistinctWords distinct;
    Lines lines(bytes);
    for (std::string_view line; lines.next(line);) {
        const std::string_view word = trimmed(line);
        if (word.empty()) continue;
        check_word(word, shown_name, lines.number());
        distinct.add(word);
    }
    if (distinct.size() < 2) refuse(shown_name, "fewer than two distinct words");
    return distinct.take();
}

} // namespace words
