/*
 * Hands out a single mapping front to back; no piece is given back on its own. take() advances
 * m_used, and make() builds an object there and records its destructor in m_made. Destruction runs
 * that list backwards before the wipe, while the objects' bytes are still intact.
 */
#include "secure/secret_memory.h"

#include "secure/pages.h"
#include "secure/wipe.h"

#include <cstdint>

namespace secure {

// m_size is set from m_pages, so m_pages must stay declared first.
SecretMemory::SecretMemory(std::size_t size) : m_pages(map_secret_pages(size)), m_size(m_pages != nullptr ? size : 0)
{
    if (m_pages != nullptr) m_locked = lock_pages(m_pages, m_size);
}

SecretMemory::~SecretMemory()
{
    while (m_made_count > 0) {
        const auto& [object, destroy] = m_made[--m_made_count];
        destroy(object);
    }
    if (m_pages == nullptr) return;
    wipe(m_pages, m_size);
    if (m_unmap) unmap_pages(m_pages, m_size, m_locked);
}

unsigned char* SecretMemory::take(std::size_t size, std::size_t alignment)
{
    if (!fits_a_page(alignment)) throw failure::ProgramMistake("an alignment the secret memory cannot give");
    const auto address = reinterpret_cast<std::uintptr_t>(m_pages) + m_used;
    // At 10 bytes past a multiple of 64, 54 are skipped; the outer remainder turns 64 into 0 when
    // already aligned.
    const std::size_t padding = (alignment - address % alignment) % alignment;
    if (padding + size > m_size - m_used) throw failure::ProgramMistake("the secret memory is too small");
    unsigned char* place = m_pages + m_used + padding;
    m_used += padding + size;
    return place;
}

void SecretMemory::remember_destructor(void* object, void (*destroy)(void*))
{
    if (m_made_count == k_most_objects) {
        // Already built but not listed, the object would otherwise never be destroyed.
        destroy(object);
        throw failure::ProgramMistake("more objects than the secret memory keeps");
    }
    m_made[m_made_count++] = {object, destroy};
}

} // namespace secure
