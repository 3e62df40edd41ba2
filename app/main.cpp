#include "app/program.h"
#include "platform/process_protection.h"
#include "platform/standard_descriptors.h"
#include "randomness/byte_stream.h"

int main()
{
    // First, before any secret exists and before anything opens a file.
    platform::protect_process();
    platform::hold_standard_descriptors();
    const auto random_bytes = randomness::make_system_byte_stream();
    return app::run_program(*random_bytes);
}
