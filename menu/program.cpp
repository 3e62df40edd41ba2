/*
 * Builds the parts of a session over the process's standard streams, each from those before it,
 * and returns what the menu returns.
 */
#include "menu/program.h"

#include "composer/pooled_random.h"
#include "menu/console.h"
#include "menu/menu_loop.h"
#include "menu/standard_output.h"
#include "menu/text_encoding.h"

#include <clocale>
#include <iostream>

namespace menu {

int run_program(composer::ByteStream& random_bytes)
{
    std::ios::sync_with_stdio(false);
    // Only the character type: it tells which encoding the terminal shows.
    std::setlocale(LC_CTYPE, "");

    const ConsoleTexts texts = texts_for_terminal(gbk_texts());
    // Declared before the stream, which does not own it, so that it is destroyed after the stream.
    const auto output_buffer = make_standard_output_buffer();
    std::ostream out(output_buffer.get());
    const auto console = make_system_console(std::cin, out, texts);
    composer::PooledRandom random(random_bytes);
    return run_menu(std::cin, out, std::cerr, *console, random, texts);
}

} // namespace menu
