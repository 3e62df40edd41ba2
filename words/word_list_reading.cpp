#include "words/word_list_reading.h"

#include "failure/failure.h"
#include "words/text_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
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
        : m_bytes(bytes), m_at(bytes.substr(0, k_byte_order_mark.size()) == k_byte_order_mark ? 3 : 0)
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

} // namespace

WordList read_word_list(std::string_view bytes, std::string_view shown_name)
{
    if (bytes.size() > k_largest_list_file) {
        refuse(shown_name, "larger than " + std::to_string(k_largest_list_file) + " bytes");
    }
    // Where each word begins in `bytes`, in the order of its line: four
    // bytes a word, however long the list, and the word found again from
    // there (it ends at its line's end, blanks trimmed).
    std::vector<std::uint32_t> begins;
    Lines lines(bytes);
    for (std::string_view line; lines.next(line);) {
        const std::string_view word = trimmed(line);
        if (word.empty()) continue;
        check_word(word, shown_name, lines.number());
        begins.push_back(static_cast<std::uint32_t>(word.data() - bytes.data()));
    }
    const auto word_at = [bytes](std::uint32_t begin) {
        std::size_t end = bytes.find('\n', begin);
        if (end == std::string_view::npos) end = bytes.size();
        while (is_blank(bytes[end - 1])) --end;
        return bytes.substr(begin, end - begin);
    };
    // Each distinct word's first line: equal words sorted together, the
    // first of them in front.
    std::sort(begins.begin(), begins.end(), [&word_at](std::uint32_t a, std::uint32_t b) {
        const int order = word_at(a).compare(word_at(b));
        return order != 0 ? order < 0 : a < b;
    });
    std::vector<bool> first(bytes.size(), false);
    std::size_t distinct = 0;
    std::size_t size = 0;
    for (std::size_t i = 0; i < begins.size(); ++i) {
        const std::string_view word = word_at(begins[i]);
        if (i > 0 && word == word_at(begins[i - 1])) continue;
        first[begins[i]] = true;
        ++distinct;
        size += word.size();
    }
    if (distinct < 2) refuse(shown_name, "fewer than two distinct words");
    std::vector<std::uint32_t>().swap(begins);

    std::vector<char> words;
    words.reserve(size);
    std::vector<std::uint32_t> offsets;
    offsets.reserve(distinct + 1);
    offsets.push_back(0);
    Lines again(bytes);
    for (std::string_view line; again.next(line);) {
        const std::string_view word = trimmed(line);
        if (word.empty() || !first[static_cast<std::size_t>(word.data() - bytes.data())]) continue;
        words.insert(words.end(), word.begin(), word.end());
        offsets.push_back(static_cast<std::uint32_t>(words.size()));
    }
    return WordList(std::move(words), std::move(offsets));
}

} // namespace words
