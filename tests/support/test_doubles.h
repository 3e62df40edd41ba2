#pragma once

// Test doubles for the program's seams, shared by the unit tests and the
// fuzzer. None of them depends on a test framework: a double that is
// misused (more draws than scripted, a value outside its bound) throws
// std::logic_error, which fails whatever drives it. The random doubles keep
// the program's contract: a draw or a read outside a pass is a
// failure::ProgramMistake.

#include "deterministic_words.h"
#include "failure/failure.h"
#include "menu/console.h"
#include "output/block_output_buffer.h"
#include "output/block_output_stream.h"
#include "random_source.h"
#include "randomness/byte_stream.h"

#include <cstdint>
#include <limits>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace testing_support {

// Hands out scripted draws in order and remembers the bounds asked for. The
// lifecycle is written as <start> and <end> into the transcript, when there
// is one.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<std::uint32_t> draws, std::ostream* transcript = nullptr);

    void start_pass() override;
    void end_pass() override;
    std::uint32_t draw_below(Bound bound) override;
    std::uint32_t draw_below_size(std::uint32_t size) override { return draw_below(static_cast<Bound>(size)); }
    std::uint32_t draw_index_below(std::uint32_t size) override { return draw_below(static_cast<Bound>(size)); }

    // Every bound asked for, as a number.
    std::vector<std::uint32_t> bounds;

private:
    std::vector<std::uint32_t> m_draws;
    std::size_t m_next = 0;
    std::ostream* m_transcript;
    bool m_in_pass = false;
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
// they run out; every call is recorded. start_pass() starts the list over.
class ScriptedByteStream : public randomness::ByteStream {
public:
    explicit ScriptedByteStream(std::vector<std::uint64_t> words) : m_words(std::move(words)) {}

    void start_pass() override;
    void end_pass() override;
    void read(unsigned char* out, std::size_t size) override;

    // "start", "end" and "read N", in order.
    std::vector<std::string> calls;
    std::size_t bytes_read = 0;
    // Where each read wrote, and how much: the reader's own storage.
    std::vector<std::pair<const unsigned char*, std::size_t>> destinations;

private:
    std::vector<std::uint64_t> m_words;
    std::size_t m_next = 0;
    bool m_in_pass = false;
};

// Reproducible bytes from DeterministicWords, good enough to give every
// draw value, letter draws of 0 included; start_pass() starts the sequence
// over.
class DeterministicBytes : public randomness::ByteStream {
public:
    void start_pass() override
    {
        m_words = DeterministicWords();
        m_in_pass = true;
    }
    void end_pass() override { m_in_pass = false; }
    void read(unsigned char* out, std::size_t size) override;

private:
    DeterministicWords m_words;
    bool m_in_pass = false;
};

// Appends what is written to a string of the caller's. Console commands
// and lifecycle marks written through it into a StringSink's recording
// land there the moment they happen, while the program's text lands only
// when its buffer writes it out: the transcript shows what was on the
// screen at each command.
class AppendingBuffer : public std::streambuf {
public:
    explicit AppendingBuffer(std::string& to) : m_to(to) {}

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;

private:
    std::string& m_to;
};

// Collects what the output buffer delivers into a string. Past `room`
// bytes it fails every delivery, as a full disk does.
class StringSink : public output::Sink {
public:
    explicit StringSink(std::size_t room = std::numeric_limits<std::size_t>::max()) : m_room(room) {}
    std::size_t deliver(const char* data, std::size_t size) override;

    // Empties the recording, keeping its storage, with a new room: one sink
    // serves the fuzzer's many sessions without growing a new string for
    // each.
    void start_over(std::size_t room)
    {
        written.clear();
        deliveries.clear();
        m_room = room;
    }

    std::string written;
    // The size of each delivery, in order.
    std::vector<std::size_t> deliveries;

private:
    std::size_t m_room;
};

// Collects what the output buffer delivers, as StringSink does, but
// refuses its `failing`th delivery (counted from 1) with a full disk's
// error, whatever its size: a write refused partway through the output.
// Every call is counted, the refused one and any after it.
class BlockFailingSink : public output::Sink {
public:
    explicit BlockFailingSink(std::size_t failing) : m_failing(failing) {}
    std::size_t deliver(const char* data, std::size_t size) override;

    std::string written;
    std::size_t calls = 0;

private:
    std::size_t m_failing;
};

// The program's output buffer, or its stream, over storage of its own: the
// program takes theirs from its secret memory.
struct OwnedBuffer {
    OwnedBuffer(output::Sink& sink, std::size_t capacity) : storage(capacity), buffer(sink, storage.data(), capacity) {}
    std::vector<char> storage;
    output::BlockOutputBuffer buffer;
};
struct OwnedStream {
    OwnedStream(output::Sink& sink, std::size_t capacity) : storage(capacity), stream(sink, storage.data(), capacity) {}
    std::vector<char> storage;
    output::BlockOutputStream stream;
};

// The pooled random source over storage of its own, of the full capacity
// unless told: the program makes both in its secret memory.
struct OwnedRandom {
    explicit OwnedRandom(randomness::ByteStream& bytes,
                         randomness::PooledRandom::Capacity capacity = randomness::PooledRandom::k_full_capacity)
        : storage(randomness::PooledRandom::storage_size(capacity)), random(bytes, storage.data(), capacity)
    {
    }
    std::vector<unsigned char> storage;
    randomness::PooledRandom random;
};

// An output that takes `room` characters one at a time and then fails
// every one, in either of the two ways a stream's buffer can: by refusing
// the character (end of file, as a standard buffer reports a failed
// write), or by throwing failure::WriteError (as the program's sinks do,
// with a full disk's error).
class FullOutput : public std::streambuf {
public:
    enum class Fails { by_refusing, by_throwing };

    FullOutput(std::size_t room, Fails fails) : m_room(room), m_fails(fails) {}

    std::string written;

protected:
    int_type overflow(int_type c) override;

private:
    std::size_t m_room;
    Fails m_fails;
};

} // namespace testing_support
