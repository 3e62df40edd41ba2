#include "app/program.h"
#include "platform/out_of_memory.h"
#include "platform/process_protection.h"
#include "platform/standard_descriptors.h"
#include "randomness/byte_stream.h"

#include <new>

int main()
{
    // First, before any secret exists and before anything opens a file.
    platform::protect_process();
    platform::end_for_lack_of_memory_on_failed_allocation();
    platform::hold_standard_descriptors();
    try {
        const auto random_bytes = randomness::make_system_byte_stream();
        return app::run_program(*random_bytes);
    } catch (const std::bad_alloc&) {
        // The secret memory's mapping, which is not taken with new.
        platform::end_for_lack_of_memory();
    }
}
