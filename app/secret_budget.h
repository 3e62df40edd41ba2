#pragma once

#include "secure/secret_memory.h"

#include <cstddef>

namespace app {

// The size of the program's secret memory, the same for both routes: room
// for the system's byte stream (and its key), the output buffer's storage,
// what the standard output's sink holds of it, and the pooled random
// source.
std::size_t secret_memory_size();

// What the menu route takes besides: the console's signal stack
// (platform::signal_stack_room()). The route for scripts takes none.
std::size_t menu_route_room();

// The output buffer's storage (output::k_standard_capacity bytes), taken
// from the secret memory.
char* take_output_storage(secure::SecretMemory& secrets);

} // namespace app
