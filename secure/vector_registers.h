#pragma once

namespace secure {

// Clears the processor's vector registers, which the cipher, the draws and
// the copies of a password pass through: at the end of a pass nothing of it
// stays there for a later call into the system or the loader to save on the
// stack. Where the platform's calling convention makes some of them
// nonvolatile (callee-saved: on Windows x64, xmm6 to xmm15, which a
// function that changes them must restore before it returns), or on
// another processor family, it does nothing.
void clear_vector_registers();

} // namespace secure
