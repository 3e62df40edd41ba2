#pragma once

#include "composer/composer.h"
#include "secure/signal_stack.h"
#include "secure/vector_registers.h"

namespace app {

// The end of every pass on both routes, with the platform's own calls:
// the vector registers cleared, then the signal handlers' stack wiped (the
// menu's console's, where it has one; none on the route for scripts).
class SystemPassHygiene final : public composer::PassHygiene {
public:
    explicit SystemPassHygiene(secure::SignalStack signal_stack = {}) : m_signal_stack(signal_stack) {}

    void clear_registers() override { secure::clear_vector_registers(); }
    void wipe_signal_stack() override { secure::wipe_signal_stack(m_signal_stack); }

private:
    secure::SignalStack m_signal_stack;
};

} // namespace app
