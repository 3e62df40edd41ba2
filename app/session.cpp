#include "app/session.h"

#include "composer/batched_composer.h"
#include "menu/menu_loop.h"

namespace app {

failure::ExitStatus run_session(std::istream& in, output::BlockOutputStream& out, std::ostream& errors,
                                menu::Console& console, randomness::PooledRandom& random,
                                const menu::ConsoleTexts& texts)
{
    composer::BatchedComposer composer(random, out.buffer());
    const failure::ExitStatus status = menu::run_menu(in, out, errors, console, composer, texts);
    // After a failure, nothing of a password cut short goes out, not even
    // with the console's last flush.
    if (status != failure::ExitStatus::success) out.buffer().drop_unwritten();
    return status;
}

} // namespace app
