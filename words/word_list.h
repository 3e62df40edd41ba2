#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The words a passphrase is drawn from.
namespace words {

// A list of distinct words, each valid UTF-8 with no control character: the
// words' bytes one after the other, with nothing between them, and where
// each begins, so that word i is bytes[offsets[i], offsets[i + 1]). The
// built-in list is a view of the program's own constant arrays, made with
// no copy, no constructor at start-up and no relocation per word; a list
// read from a file, or one with words left out, owns its arrays (moving it
// keeps them where they are).
class WordList {
public:
    // A view of arrays that outlive it: `count` words, `count + 1` offsets;
    // `longest` is the longest word's size and `bytes_used` holds every byte
    // value that occurs in the words, each at least once.
    WordList(const char* bytes, const std::uint32_t* offsets, std::uint32_t count, std::uint32_t longest,
             std::string_view bytes_used);
    // The same over arrays of its own.
    WordList(std::vector<char> bytes, std::vector<std::uint32_t> offsets);
    // A copy of a list with arrays of its own looks at the copy's arrays.
    WordList(const WordList& other);
    WordList& operator=(const WordList& other);
    WordList(WordList&&) noexcept = default;
    WordList& operator=(WordList&&) noexcept = default;
    ~WordList() = default;

    std::uint32_t size() const { return m_count; }
    std::string_view operator[](std::uint32_t i) const
    {
        return {m_bytes + m_offsets[i], static_cast<std::size_t>(m_offsets[i + 1] - m_offsets[i])};
    }
    const char* bytes() const { return m_bytes; }
    const std::uint32_t* offsets() const { return m_offsets; }
    std::uint32_t longest() const { return m_longest; }
    // False when no word can hold `text`: one of its bytes is in no word. A
    // run whose delimiter cannot occur in the list looks at no word.
    bool may_hold(std::string_view text) const;

private:
    std::vector<char> m_own_bytes;
    std::vector<std::uint32_t> m_own_offsets;
    const char* m_bytes;
    const std::uint32_t* m_offsets;
    std::uint32_t m_count;
    std::uint32_t m_longest;
    std::array<std::uint64_t, 4> m_bytes_used{};
};

} // namespace words
