#pragma once

#include "app/passphrase_words.h"
#include "arguments/command_line.h"
#include "randomness/pooled_random.h"
#include "secure/secret_memory.h"

#include <cstddef>

namespace app {

// What a route keeps in the secret memory, and so how large the mapping
// is: room for the system's byte stream (and its key), the output buffer's
// storage, what the standard output's sink holds of it, the pooled
// random source and the console's signal stack. Every byte of it is locked,
// so each route asks for what it will use: the menu for any length, the
// route for scripts for its request.
struct SecretBudget {
    std::size_t output_capacity;
    randomness::PooledRandom::Capacity random_capacity;
    // The menu's console's (platform::signal_stack_room()); the route for
    // scripts installs no signal handler.
    std::size_t signal_stack_room = 0;

    std::size_t memory_size() const;
};

// The menu's: a full output buffer and the full pool, as any length may
// come; no bound chosen at run time.
SecretBudget menu_budget();

// The route for scripts': an output buffer as large as all it writes (up to
// output::k_standard_capacity) and a pool for the characters it draws. A
// passphrase's lines are sized by the longest word of `words`, the run's
// usable words (which a Passphrases request needs, and no other takes),
// and its pool holds its words' indices.
SecretBudget script_budget(const arguments::Request& request, const PassphraseWords* words = nullptr);

// The output buffer's storage, budget.output_capacity bytes, taken from
// the secret memory.
char* take_output_storage(secure::SecretMemory& secrets, const SecretBudget& budget);

// The pooled random source of budget.random_capacity over `bytes`, made in
// the secret memory with its storage.
randomness::PooledRandom& make_pooled_random(secure::SecretMemory& secrets, randomness::ByteStream& bytes,
                                             const SecretBudget& budget);

} // namespace app
