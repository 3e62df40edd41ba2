#include "words/word_list.h"

#include <algorithm>
#include <utility>

namespace words {

namespace {

void note_bytes(std::array<std::uint64_t, 4>& used, std::string_view bytes)
{
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        used[b / 64] |= std::uint64_t{1} << (b % 64);
    }
}

} // namespace

WordList::WordList(const char* bytes, const std::uint32_t* offsets, std::uint32_t count, std::uint32_t longest,
                   std::string_view bytes_used)
    : m_bytes(bytes), m_offsets(offsets), m_count(count), m_longest(longest)
{
    note_bytes(m_bytes_used, bytes_used);
}

WordList::WordList(std::vector<char> bytes, std::vector<std::uint32_t> offsets)
    : m_own_bytes(std::move(bytes)),
      m_own_offsets(std::move(offsets)),
      m_bytes(m_own_bytes.data()),
      m_offsets(m_own_offsets.data()),
      m_count(static_cast<std::uint32_t>(m_own_offsets.size() - 1)),
      m_longest(0)
{
    for (std::uint32_t i = 0; i < m_count; ++i) m_longest = std::max(m_longest, m_offsets[i + 1] - m_offsets[i]);
    note_bytes(m_bytes_used, {m_own_bytes.data(), m_own_bytes.size()});
}

bool WordList::may_hold(std::string_view text) const
{
    return std::all_of(text.begin(), text.end(), [this](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (m_bytes_used[b / 64] >> (b % 64) & 1u) != 0;
    });
}

} // namespace words
