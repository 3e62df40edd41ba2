#include "composer/byte_stream.h"
#include "menu/program.h"
#include "menu/standard_descriptors.h"

int main()
{
    // First, before anything opens a file.
    menu::hold_standard_descriptors();
    const auto random_bytes = composer::make_system_byte_stream();
    return menu::run_program(*random_bytes);
}
