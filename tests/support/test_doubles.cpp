/*
 * Scripted or repeatable random sources, and outputs that record what they get or fail on cue. The
 * random doubles keep a flag that start_pass sets and end_pass clears, and check it before handing
 * anything out. The outputs append to a string, so a test can see what arrived before a failure.
 */
#include "test_doubles.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace testing_support {

ScriptedRandom::ScriptedRandom(std::vector<std::uint32_t> draws, std::ostream* transcript)
    : m_draws(std::move(draws)), m_transcript(transcript)
{
}

namespace {

void check_in_pass(bool in_pass)
{
    if (!in_pass) throw failure::ProgramMistake("random bytes read outside a pass");
}

} // namespace

// The position in the script is kept, so a second pass goes on with the next unused draw.
void ScriptedRandom::start_pass()
{
    if (m_transcript) *m_transcript << "<start>";
    m_in_pass = true;
}

void ScriptedRandom::end_pass()
{
    if (m_transcript) *m_transcript << "<end>";
    m_in_pass = false;
}

std::uint32_t ScriptedRandom::draw_below(Bound bound)
{
    check_in_pass(m_in_pass);
    const auto below = static_cast<std::uint32_t>(bound);
    // Recorded before the checks below, so a draw that fails them still shows its bound.
    bounds.push_back(below);
    if (m_next == m_draws.size()) {
        throw std::logic_error("more draws than scripted (" + std::to_string(m_draws.size()) + ")");
    }
    const std::uint32_t value = m_draws[m_next++];
    // Draws 3, 9 asked for below 10 and then below 2 fail at the second, reported as draw 1
    // because the count starts at 0.
    if (value >= below) {
        throw std::logic_error("scripted draw " + std::to_string(m_next - 1) + " is " + std::to_string(value) +
                               ", not below " + std::to_string(below));
    }
    return value;
}

void ScriptedByteStream::start_pass()
{
    calls.push_back("start");
    m_next = 0;
    m_in_pass = true;
}

void ScriptedByteStream::end_pass()
{
    calls.push_back("end");
    m_in_pass = false;
}

void ScriptedByteStream::read(unsigned char* out, std::size_t size)
{
    // Recorded before the pass check, so a refused read is still listed.
    calls.push_back("read " + std::to_string(size));
    check_in_pass(m_in_pass);
    bytes_read += size;
    destinations.emplace_back(out, size);
    // A read of 12 bytes takes two words and drops the last half of the second; the next read
    // begins with a fresh word. The list must not be empty, or the remainder divides by zero.
    for (std::size_t i = 0; i < size; i += 8) {
        const std::uint64_t word = m_words[m_next++ % m_words.size()];
        std::memcpy(out + i, &word, std::min<std::size_t>(8, size - i));
    }
}

void DeterministicBytes::read(unsigned char* out, std::size_t size)
{
    check_in_pass(m_in_pass);
    for (std::size_t i = 0; i < size; i += 8) {
        const std::uint64_t word = m_words.next();
        std::memcpy(out + i, &word, std::min<std::size_t>(8, size - i));
    }
}

std::size_t StringSink::deliver(const char* data, std::size_t size)
{
    // A delivery is taken whole or not at all: with room for 10 and 6 written, 4 more fit and 5
    // leave the recording untouched.
    if (written.size() + size > m_room) throw failure::WriteError(std::make_error_code(std::errc::no_space_on_device));
    written.append(data, size);
    deliveries.push_back(size);
    return 0;
}

std::size_t BlockFailingSink::deliver(const char* data, std::size_t size)
{
    // Counting comes first, so 1 refuses the first delivery. Later deliveries are appended again,
    // leaving a gap in the text.
    if (++calls == m_failing) throw failure::WriteError(std::make_error_code(std::errc::no_space_on_device));
    written.append(data, size);
    return 0;
}

AppendingBuffer::int_type AppendingBuffer::overflow(int_type c)
{
    // End of file as the argument carries no character, so nothing is appended and the call still
    // succeeds.
    if (!traits_type::eq_int_type(c, traits_type::eof())) m_to += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
}

std::streamsize AppendingBuffer::xsputn(const char* data, std::streamsize size)
{
    m_to.append(data, static_cast<std::size_t>(size));
    return size;
}

FullOutput::int_type FullOutput::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (written.size() == m_room) {
        if (m_fails == Fails::by_refusing) return traits_type::eof();
        throw failure::WriteError(std::make_error_code(std::errc::no_space_on_device));
    }
    written += traits_type::to_char_type(c);
    return c;
}

} // namespace testing_support
