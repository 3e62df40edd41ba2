/*
 * Zeroes the signal stack through wipe(), unless there is none or the current frame lies inside
 * it.
 */
#include "secure/signal_stack.h"

#include "secure/wipe.h"

#include <cstdint>

namespace secure {

void wipe_signal_stack(SignalStack stack)
{
    if (stack.base == nullptr) return;
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    const auto base = reinterpret_cast<std::uintptr_t>(stack.base);
    // The range is half open: base itself counts as inside, base + size as outside.
    if (frame >= base && frame - base < stack.size) return;
    wipe(stack.base, stack.size);
}

} // namespace secure
