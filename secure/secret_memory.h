#pragma once

#include "failure/failure.h"

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace secure {

// One page-aligned mapping, made once at start before any secret exists,
// for everything that holds a password or the randomness it is drawn from.
// It is locked into RAM by one call where the system allows it (a small
// RLIMIT_MEMLOCK refuses, and the program goes on without: then those pages
// may be swapped out), and left out of core dumps. At the end the objects
// made in it are destroyed, newest first, and the whole mapping is wiped
// and unmapped (or, for the program's own, left to the process's end).
class SecretMemory {
public:
    // Maps `size` bytes; see mapped().
    explicit SecretMemory(std::size_t size);
    ~SecretMemory();
    SecretMemory(const SecretMemory&) = delete;
    SecretMemory& operator=(const SecretMemory&) = delete;

    // False when the system had no memory for the mapping: the program
    // cannot go on. (Not an exception: under that little memory the
    // runtime may have none left to throw one with.)
    bool mapped() const { return m_pages != nullptr; }

    // For the mapping that lasts until the process ends: the destructor
    // still destroys what was made in it and wipes it, but leaves unlocking
    // and unmapping the wiped pages to the end of the process, where the
    // system does it more cheaply than an unmapping from a live process.
    void leave_unmapping_to_exit() { m_unmap = false; }

    // Whether the system agreed to keep the pages in RAM. Read only by the
    // tests: on Windows nothing outside the program tells whether
    // VirtualLock was granted for a range.
    bool locked() const { return m_locked; }

    // The next `size` bytes, zeroed, aligned to `alignment` (a power of two
    // no larger than a page). Throws failure::ProgramMistake when the
    // mapping is too small: its size is a constant of the program, so this
    // is a mistake of the program's, not a lack of memory.
    unsigned char* take(std::size_t size, std::size_t alignment);

    // An object made in the mapping, destroyed before the mapping goes.
    template <class T, class... Args>
    T& make(Args&&... args)
    {
        static_assert(alignof(T) <= k_page_alignment, "the mapping's pages cannot align it");
        void* place = take(sizeof(T), alignof(T));
        T* object = new (place) T(std::forward<Args>(args)...);
        if constexpr (!std::is_trivially_destructible_v<T>) {
            remember_destructor(object, [](void* made) { static_cast<T*>(made)->~T(); });
        }
        return *object;
    }

    // Room for one take() of this size and alignment, with the padding it
    // may need before it. Where the sizes are constants, a wrong alignment
    // fails the build.
    static constexpr std::size_t room_for(std::size_t size, std::size_t alignment)
    {
        if (!fits_a_page(alignment)) throw failure::ProgramMistake("an alignment the secret memory cannot give");
        return size + alignment - 1;
    }

    // The smallest page of the systems the program runs on.
    static constexpr std::size_t k_page_alignment = 4096;

private:
    static constexpr bool fits_a_page(std::size_t alignment)
    {
        return alignment != 0 && (alignment & (alignment - 1)) == 0 && alignment <= k_page_alignment;
    }
    void remember_destructor(void* object, void (*destroy)(void*));

    static constexpr std::size_t k_most_objects = 8;
    unsigned char* m_pages = nullptr;
    std::size_t m_size = 0;
    std::size_t m_used = 0;
    bool m_locked = false;
    bool m_unmap = true;
    std::pair<void*, void (*)(void*)> m_made[k_most_objects]{};
    std::size_t m_made_count = 0;
};

} // namespace secure
