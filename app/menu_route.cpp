#include "app/menu_route.h"

#include "app/pass_hygiene.h"
#include "app/secret_budget.h"
#include "composer/batched_composer.h"
#include "menu/menu_loop.h"
#include "platform/console/console.h"
#include "platform/streams/standard_error.h"
#include "platform/streams/standard_input.h"
#include "platform/streams/standard_output.h"
#include "platform/streams/terminal_locale.h"
#include "platform/streams/text_encoding.h"

#include <istream>

namespace app {

failure::ExitStatus run_menu_route(randomness::ByteStream& random_bytes, secure::SecretMemory& secrets)
{
    // First: the texts and the console both go by it. A locale that cannot
    // be had leaves the C locale; the texts then go by the locale's name
    // (platform::texts_for_terminal).
    const platform::TerminalLocale locale = platform::take_terminal_locale();

    const SecretBudget budget = menu_budget();
    char* const storage = take_output_storage(secrets, budget);

    const menu::ConsoleTexts texts = platform::texts_for_terminal(locale, menu::gbk_texts());
    const auto sink = platform::make_standard_output_sink(secrets, budget.output_capacity, budget.output_text);
    output::BlockOutputStream out(*sink, storage, budget.output_capacity);
    std::istream in(&platform::standard_input_buffer());
    // The console's signal stack, for its handlers and for the end of each
    // pass to wipe; none for a menu on pipes, which installs no handler.
    const std::size_t stack_size = platform::signal_stack_size();
    const secure::SignalStack signal_stack{
        stack_size != 0 ? secrets.take(stack_size, platform::k_signal_stack_alignment) : nullptr, stack_size};
    const auto console = platform::make_system_console(locale, in, out, texts, signal_stack);
    randomness::PooledRandom& random = make_pooled_random(secrets, random_bytes, budget);
    SystemPassHygiene hygiene(signal_stack);
    return run_menu_route(in, out, platform::standard_error(), *console, random, texts, hygiene);
}

failure::ExitStatus run_menu_route(std::istream& in, output::BlockOutputStream& out, std::ostream& errors,
                                   menu::Console& console, randomness::PooledRandom& random,
                                   const menu::ConsoleTexts& texts, composer::PassHygiene& hygiene)
{
    composer::BatchedComposer composer(random, out.buffer(), hygiene);
    const failure::ExitStatus status = menu::run_pass_loop(in, out, errors, console, composer, texts);
    // After a failure, what the buffer still holds never goes out, not
    // even with the console's last flush (what that leaves a user is in
    // doc/quorvane.1, EXIT STATUS).
    if (status != failure::ExitStatus::success) out.buffer().drop_unwritten();
    return status;
}

} // namespace app
