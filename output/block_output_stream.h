#pragma once

#include "output/block_output_buffer.h"

#include <cstddef>
#include <ostream>
#include <streambuf>

namespace output {

// A stream that writes through its own BlockOutputBuffer: the texts go in
// by the stream, the password's runs straight into buffer(), and both
// share one storage, so they reach the output in the order written. The
// stream holds nothing itself: every character goes on into the buffer
// at once.
class BlockOutputStream final : public std::ostream {
public:
    // Over storage of the caller's (the program's secret memory).
    BlockOutputStream(Sink& sink, char* storage, std::size_t capacity)
        : std::ostream(nullptr), m_buffer(sink, storage, capacity), m_passage(m_buffer)
    {
        rdbuf(&m_passage);
    }
    ~BlockOutputStream() override = default;
    BlockOutputStream(const BlockOutputStream&) = delete;
    BlockOutputStream& operator=(const BlockOutputStream&) = delete;

    BlockOutputBuffer& buffer() { return m_buffer; }

private:
    // The stream's way into the buffer, with no storage of its own. A
    // failed write throws on through the stream (the stream sets badbit,
    // and rethrows where its exceptions ask for it).
    class Passage final : public std::streambuf {
    public:
        explicit Passage(BlockOutputBuffer& buffer) : m_buffer(buffer) {}

    protected:
        int_type overflow(int_type c) override
        {
            if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
            const char byte = traits_type::to_char_type(c);
            m_buffer.write({&byte, 1});
            return c;
        }
        std::streamsize xsputn(const char* data, std::streamsize size) override
        {
            m_buffer.write({data, static_cast<std::size_t>(size)});
            return size;
        }
        int sync() override
        {
            m_buffer.flush();
            return 0;
        }

    private:
        BlockOutputBuffer& m_buffer;
    };

    BlockOutputBuffer m_buffer;
    Passage m_passage;
};

} // namespace output
