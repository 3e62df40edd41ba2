#include "app/start.h"

#include "app/menu_route.h"
#include "app/passphrase_words.h"
#include "app/script.h"
#include "app/secret_budget.h"
#include "arguments/command_line.h"
#include "failure/failure.h"
#include "platform/process/out_of_memory.h"
#include "platform/process/process_protection.h"
#include "platform/streams/standard_descriptors.h"
#include "platform/streams/standard_error.h"

#include <optional>
#include <variant>

namespace app {

int start_program(int argc, char** argv, const ByteStreamLayer* layer)
{
    // First, before any secret exists and before anything opens a file.
    platform::protect_process();
    platform::end_for_lack_of_memory_on_failed_allocation();
    platform::hold_standard_descriptors();
    try {
        // No arguments: the menu route. Any argument, even an empty one:
        // the route for scripts, whose request sizes its secret memory.
        const bool menu = argc <= 1;
        const std::optional<arguments::Request> request =
            menu ? std::nullopt : std::optional(arguments::read_command_line(argc, argv));
        // A passphrase's list, read only once the command line holds no
        // usage error, help or version, and whatever COUNT: the memory's
        // size depends on it, and its failures come before the route's.
        const auto* passphrases = menu ? nullptr : std::get_if<arguments::Passphrases>(&*request);
        const std::optional<PassphraseWords> words =
            passphrases != nullptr ? std::optional(read_passphrase_words(*passphrases)) : std::nullopt;
        const PassphraseWords* const chosen_words = words ? &*words : nullptr;
        const SecretBudget budget = menu ? menu_budget() : script_budget(*request, chosen_words);
        // Before the first text is written: nothing secret ever lives
        // elsewhere.
        secure::SecretMemory secrets(budget.memory_size() + (layer != nullptr ? layer->room : 0));
        if (!secrets.mapped()) platform::end_for_lack_of_memory();
        // It lasts as long as the process: wiped at the end, then left to
        // the process's end to unmap.
        secrets.leave_unmapping_to_exit();
        randomness::ByteStream& system_bytes = randomness::make_system_byte_stream(secrets);
        randomness::ByteStream& random_bytes = layer != nullptr ? layer->make(system_bytes, secrets) : system_bytes;
        if (menu) return failure::exit_code(run_menu_route(random_bytes, secrets));
        return failure::exit_code(run_script_route(*request, chosen_words, random_bytes, secrets));
    } catch (const failure::Failure& error) {
        // A failure outside the menu's passes, which report their own.
        platform::standard_error() << "quorvane: " << error.message() << std::endl;
        return failure::exit_code(error.status());
    }
}

} // namespace app
