#pragma once

#include <array>
#include <cstddef>

namespace secure {

// Overwrites memory that held random bytes, a key or password characters
// with zeros, with the platform's own wipe, which the compiler may not drop
// as a dead store.
void wipe(void* data, std::size_t size);

// Wipes [data, data + size) however its scope is left, by a failure too.
class WipeOnLeaving {
public:
    WipeOnLeaving(void* data, std::size_t size) : m_data(data), m_size(size) {}
    ~WipeOnLeaving() { wipe(m_data, m_size); }
    WipeOnLeaving(const WipeOnLeaving&) = delete;
    WipeOnLeaving& operator=(const WipeOnLeaving&) = delete;

private:
    void* m_data;
    std::size_t m_size;
};

// N words that hold secrets only for the length of a scope, all wiped
// however the scope is left: the size of the wipe is the type's own, so no
// caller can wipe part of them.
template <class Word, std::size_t N>
class WipedWords {
public:
    WipedWords() = default;
    ~WipedWords() { wipe(m_words.data(), sizeof m_words); }
    WipedWords(const WipedWords&) = delete;
    WipedWords& operator=(const WipedWords&) = delete;

    Word& operator[](std::size_t i) { return m_words[i]; }
    Word* begin() { return m_words.data(); }
    Word* end() { return m_words.data() + N; }

private:
    std::array<Word, N> m_words;
};

} // namespace secure
