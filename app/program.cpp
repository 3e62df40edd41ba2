#include "app/program.h"

#include "app/session.h"
#include "platform/console/console.h"
#include "platform/streams/standard_input.h"
#include "platform/streams/standard_output.h"
#include "platform/streams/text_encoding.h"

#include <clocale>
#include <iostream>

namespace app {

failure::ExitStatus run_program(randomness::ByteStream& random_bytes, secure::SecretMemory& secrets)
{
    std::ios::sync_with_stdio(false);
    // Only the character type: it tells which encoding the terminal shows.
    // A locale that cannot be had leaves the C locale; the texts then go by
    // the locale's name (platform::texts_for_terminal).
    std::setlocale(LC_CTYPE, "");

    char* const storage = take_output_storage(secrets);

    const menu::ConsoleTexts texts = platform::texts_for_terminal(menu::gbk_texts());
    const auto sink = platform::make_standard_output_sink(secrets);
    output::BlockOutputStream out(*sink, storage, output::k_standard_capacity);
    std::istream in(&platform::standard_input_buffer());
    const auto console = platform::make_system_console(in, out, texts);
    auto& random = secrets.make<randomness::PooledRandom>(random_bytes);
    return run_session(in, out, std::cerr, *console, random, texts);
}

} // namespace app
