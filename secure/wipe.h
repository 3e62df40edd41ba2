#pragma once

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

} // namespace secure
