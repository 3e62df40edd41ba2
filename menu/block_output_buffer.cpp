#include "menu/block_output_buffer.h"

#include "composer/secure_wipe.h"

#include <cstring>

namespace menu {

BlockOutputBuffer::BlockOutputBuffer(std::size_t capacity) : m_buffer(capacity)
{
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

BlockOutputBuffer::~BlockOutputBuffer()
{
    // Everything is flushed before the program ends; this only wipes.
    composer::secure_wipe(m_buffer.data(), m_buffer.size());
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
    composer::secure_wipe(pptr(), static_cast<std::size_t>(epptr() - pptr()));
    return 0;
}

void BlockOutputBuffer::write_out()
{
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    // Emptied first: after a failed write nothing is left to write again.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    const std::size_t kept = deliver(m_buffer.data(), size);
    std::memmove(m_buffer.data(), m_buffer.data() + size - kept, kept);
    pbump(static_cast<int>(kept));
}

} // namespace menu
