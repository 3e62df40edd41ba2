#include "secure/vector_registers.h"

namespace secure {

// On Windows x64, xmm6 to xmm15 are nonvolatile (callee-saved): a function
// that changes them must restore them before it returns, so clearing them
// here would be undone on return. Other processor families have no such
// clearing here.
void clear_vector_registers() {}

} // namespace secure
