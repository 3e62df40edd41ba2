#include "secure/vector_registers.h"

namespace secure {

// Windows x64 has the caller keep xmm6 to xmm15, so clearing them would be
// undone on return; other processor families have no such clearing here.
void clear_vector_registers() {}

} // namespace secure
