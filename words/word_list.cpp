#include "words/word_list.h"

#include <algorithm>
#include <utility>

namespace words {

namespace {

void mark(std::array<std::uint64_t, 4>& used, unsigned char byte)
{
    used[byte / 64] |= std::uint64_t{1} << (byte % 64);
}

} // namespace

WordList::WordList(const char* bytes, const std::uint32_t* offsets, std::uint32_t count, std::uint32_t longest,
                   std::string_view bytes_used)
    : m_bytes(bytes), m_offsets(offsets), m_count(count), m_longest(longest)
{
    for (const char c : bytes_used) mark(m_bytes_used, static_cast<unsigned char>(c));
}

WordList::WordList(std::vector<char> bytes, std::vector<std::uint32_t> offsets)
    : m_own_bytes(std::move(bytes)),
      m_own_offsets(std::move(offsets)),
      m_bytes(m_own_bytes.data()),
      m_offsets(m_own_offsets.data()),
      m_count(m_own_offsets.empty() ? 0 : static_cast<std::uint32_t>(m_own_offsets.size() - 1)),
      m_longest(0)
{
    for (std::uint32_t i = 0; i < m_count; ++i) m_longest = std::max(m_longest, m_offsets[i + 1] - m_offsets[i]);
    for (const char c : m_own_bytes) mark(m_bytes_used, static_cast<unsigned char>(c));
}

WordList::WordList(const WordList& other)
    : m_own_bytes(other.m_own_bytes),
      m_own_offsets(other.m_own_offsets),
      m_bytes(other.m_bytes),
      m_offsets(other.m_offsets),
      m_count(other.m_count),
      m_longest(other.m_longest),
      m_bytes_used(other.m_bytes_used)
{
    if (!m_own_offsets.empty()) {
        m_bytes = m_own_bytes.data();
        m_offsets = m_own_offsets.data();
    }
}

WordList& WordList::operator=(const WordList& other)
{
    if (this != &other) *this = WordList(other);
    return *this;
}

bool WordList::may_hold(std::string_view text) const
{
    return std::all_of(text.begin(), text.end(), [this](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return ((m_bytes_used[byte / 64] >> (byte % 64)) & 1u) != 0;
    });
}

} // namespace words
