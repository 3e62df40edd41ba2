#include "app/session.h"

#include "composer/batched_route.h"
#include "menu/menu_loop.h"

#include <stdexcept>

namespace app {

int run_session(std::istream& in, std::ostream& out, output::BlockOutputBuffer& buffer, std::ostream& errors,
                menu::Console& console, randomness::PooledRandom& random, const menu::ConsoleTexts& texts)
{
    // The texts and the password must share one buffer, or they would
    // reach the output out of order.
    if (out.rdbuf() != &buffer) throw std::invalid_argument("the output stream must write through the buffer");
    composer::BatchedComposer composer(random, buffer);
    return menu::run_menu(in, out, errors, console, composer, texts);
}

} // namespace app
