#include "app/program.h"
#include "app/session.h"
#include "platform/out_of_memory.h"
#include "platform/process_protection.h"
#include "platform/standard_descriptors.h"
#include "randomness/byte_stream.h"

int main()
{
    // First, before any secret exists and before anything opens a file.
    platform::protect_process();
    platform::end_for_lack_of_memory_on_failed_allocation();
    platform::hold_standard_descriptors();
    // Before the first text is written: nothing secret ever lives
    // elsewhere.
    secure::SecretMemory secrets(app::secret_memory_size());
    if (!secrets.mapped()) platform::end_for_lack_of_memory();
    randomness::ByteStream& random_bytes = randomness::make_system_byte_stream(secrets);
    return app::run_program(random_bytes, secrets);
}
