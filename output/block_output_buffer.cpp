#include "output/block_output_buffer.h"

#include "secure/wipe.h"

#include <algorithm>
#include <cstring>

namespace output {

BlockOutputBuffer::BlockOutputBuffer(Sink& sink, char* storage, std::size_t capacity)
    : m_sink(sink), m_storage(storage), m_capacity(capacity), m_next(storage)
{
}

BlockOutputBuffer::~BlockOutputBuffer()
{
    // Everything is flushed before the program ends; this only wipes.
    secure::wipe(m_storage, m_capacity);
}

std::pair<char*, char*> BlockOutputBuffer::free_space()
{
    if (m_next == m_storage + m_capacity) write_out();
    return {m_next, m_storage + m_capacity};
}

void BlockOutputBuffer::commit(char* end)
{
    m_next = end;
    ++m_runs_committed;
}

void BlockOutputBuffer::write(std::string_view text)
{
    while (!text.empty()) {
        const auto [begin, end] = free_space();
        const std::size_t size = std::min(text.size(), static_cast<std::size_t>(end - begin));
        std::memcpy(begin, text.data(), size);
        m_next = begin + size;
        text.remove_prefix(size);
    }
}

void BlockOutputBuffer::flush()
{
    write_out();
    // The end of a pass: nothing of its password stays in memory.
    secure::wipe(m_next, static_cast<std::size_t>(m_storage + m_capacity - m_next));
}

void BlockOutputBuffer::drop_unwritten()
{
    m_next = m_storage;
    secure::wipe(m_storage, m_capacity);
}

void BlockOutputBuffer::write_out()
{
    const auto size = static_cast<std::size_t>(m_next - m_storage);
    // Emptied first: after a failed write nothing is left to write again.
    m_next = m_storage;
    const std::size_t kept = m_sink.deliver(m_storage, size);
    std::memmove(m_storage, m_storage + size - kept, kept);
    m_next = m_storage + kept;
}

} // namespace output
