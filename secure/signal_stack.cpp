#include "secure/signal_stack.h"

#include "secure/wipe.h"

#include <cstdint>

namespace secure {

namespace {

unsigned char* g_base = nullptr;
std::size_t g_size = 0;

} // namespace

void hold_signal_stack(unsigned char* base, std::size_t size)
{
    g_base = base;
    g_size = size;
}

void wipe_signal_stack()
{
    if (g_base == nullptr) return;
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    const auto base = reinterpret_cast<std::uintptr_t>(g_base);
    if (frame >= base && frame - base < g_size) return;
    wipe(g_base, g_size);
}

} // namespace secure
