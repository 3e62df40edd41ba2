#pragma once

#include "composer/byte_stream.h"
#include "composer/random_source.h"
#include "menu/console.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

// Hands out scripted draws in order and remembers the bounds asked for.
// Asking for more draws than scripted, or scripting a value outside the
// bound, fails the test. Reseeds and discards are written as <reseed> and
// <discard> into the transcript, when there is one.
class ScriptedRandom : public composer::RandomSource {
public:
    explicit ScriptedRandom(std::vector<std::uint32_t> draws, std::ostream* transcript = nullptr)
        : m_draws(std::move(draws)), m_transcript(transcript)
    {
    }

    void reseed() override
    {
        if (m_transcript) *m_transcript << "<reseed>";
        ++reseeds;
    }
    void discard() override
    {
        if (m_transcript) *m_transcript << "<discard>";
        ++discards;
    }
    std::uint32_t draw_below(std::uint32_t bound) override
    {
        bounds.push_back(bound);
        if (m_next == m_draws.size()) {
            ADD_FAILURE() << "more draws than scripted (" << m_draws.size() << ")";
            throw std::logic_error("script exhausted");
        }
        const std::uint32_t value = m_draws[m_next++];
        EXPECT_LT(value, bound) << "scripted draw " << m_next - 1;
        return value;
    }

    std::vector<std::uint32_t> bounds;
    int reseeds = 0;
    int discards = 0;

private:
    std::vector<std::uint32_t> m_draws;
    std::size_t m_next = 0;
    std::ostream* m_transcript;
};

// Writes the console commands into the same transcript as the text.
class RecordingConsole : public menu::Console {
public:
    explicit RecordingConsole(std::ostream& transcript) : m_transcript(transcript) {}
    void set_title() override { m_transcript << "<title>"; }
    void clear_screen() override { m_transcript << "<clear>"; }
    void pause() override { m_transcript << "<pause>"; }

private:
    std::ostream& m_transcript;
};

// Bytes from a fixed list of 64-bit words, repeated from the start when
// they run out; counts what is read and records each restart and read size.
class ScriptedByteStream : public composer::ByteStream {
public:
    explicit ScriptedByteStream(std::vector<std::uint64_t> words) : m_words(std::move(words)) {}

    void restart() override
    {
        ++restarts;
        m_next = 0;
    }
    void read(unsigned char* out, std::size_t size) override
    {
        reads.push_back(size);
        for (std::size_t i = 0; i < size; i += 8) {
            const std::uint64_t word = m_words[m_next++ % m_words.size()];
            std::memcpy(out + i, &word, std::min<std::size_t>(8, size - i));
        }
    }

    int restarts = 0;
    std::vector<std::size_t> reads;

private:
    std::vector<std::uint64_t> m_words;
    std::size_t m_next = 0;
};

} // namespace testing_support
