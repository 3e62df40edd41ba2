#include "composer/byte_stream.h"
#include "composer/pooled_random.h"
#include "menu/console.h"
#include "menu/menu_loop.h"
#include "menu/standard_output.h"
#include "menu/text_encoding.h"

#include <clocale>
#include <iostream>

int main()
{
    std::ios::sync_with_stdio(false);
    // Only the character type: it tells which encoding the terminal shows.
    std::setlocale(LC_CTYPE, "");

    const menu::ConsoleTexts texts = menu::texts_for_terminal(menu::gbk_texts());
    const auto output_buffer = menu::make_standard_output_buffer();
    std::ostream out(output_buffer.get());
    const auto console = menu::make_system_console(std::cin, out, texts);
    const auto bytes = composer::make_system_byte_stream();
    composer::PooledRandom random(*bytes);
    return menu::run_menu(std::cin, out, std::cerr, *console, random, texts);
}
