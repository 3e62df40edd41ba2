#include "output/block_output_buffer.h"

#include "secure/wipe.h"

#include <cstring>

namespace output {

BlockOutputBuffer::BlockOutputBuffer(Sink& sink, char* storage, std::size_t capacity)
    : m_sink(sink), m_storage(storage), m_capacity(capacity)
{
    setp(m_storage, m_storage + m_capacity);
}

BlockOutputBuffer::~BlockOutputBuffer()
{
    // Everything is flushed before the program ends; this only wipes.
    secure::wipe(m_storage, m_capacity);
}

std::pair<char*, char*> BlockOutputBuffer::free_space()
{
    if (pptr() == epptr()) write_out();
    return {pptr(), epptr()};
}

void BlockOutputBuffer::commit(char* end)
{
    pbump(static_cast<int>(end - pptr()));
    ++m_runs_committed;
}

void BlockOutputBuffer::drop_unwritten()
{
    setp(m_storage, m_storage + m_capacity);
    secure::wipe(m_storage, m_capacity);
}

BlockOutputBuffer::int_type BlockOutputBuffer::overflow(int_type c)
{
    write_out();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int BlockOutputBuffer::sync()
{
    write_out();
    // The end of a pass: nothing of its password stays in memory.
    secure::wipe(pptr(), static_cast<std::size_t>(epptr() - pptr()));
    return 0;
}

void BlockOutputBuffer::write_out()
{
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    // Emptied first: after a failed write nothing is left to write again.
    setp(m_storage, m_storage + m_capacity);
    const std::size_t kept = m_sink.deliver(m_storage, size);
    std::memmove(m_storage, m_storage + size - kept, kept);
    pbump(static_cast<int>(kept));
}

} // namespace output
