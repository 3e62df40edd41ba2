#pragma once

#include "composer/composer.h"
#include "composer/passphrase_composer.h"
#include "output/block_output_buffer.h"
#include "randomness/pooled_random.h"

namespace composer {

// The program's route: the draws of drawing each value in turn, in the
// same order from the same words, taken from the PooledRandom's queues a
// batch at a time and written straight into the output buffer's storage.
// It takes only these concrete types, so the program cannot end up on
// another route by accident.
void compose_in_batches(Mode mode, std::size_t count, randomness::PooledRandom& random, output::BlockOutputBuffer& out);

// The same for a policy: the draws of drawing each character in turn below
// the alphabet's size, and whole passwords drawn again in place until they
// hold every required class.
void compose_in_batches(const Policy& policy, std::size_t length, std::size_t lines, randomness::PooledRandom& random,
                        output::BlockOutputBuffer& out);

// The program's Composer. Each end of a pass, a failed start's too, wipes
// the pool, then runs `hygiene`.
class BatchedComposer final : public Composer {
public:
    BatchedComposer(randomness::PooledRandom& random, output::BlockOutputBuffer& out, PassHygiene& hygiene)
        : m_random(random), m_out(out), m_hygiene(hygiene)
    {
    }

    void start_pass() override { m_random.start_pass(); }
    void end_pass() override
    {
        m_random.end_pass();
        m_hygiene.clear_registers();
        m_hygiene.wipe_signal_stack();
    }
    void write_password(Mode mode, std::size_t count) override { compose_in_batches(mode, count, m_random, m_out); }
    void write_passwords(const Policy& policy, std::size_t length, std::size_t lines) override
    {
        compose_in_batches(policy, length, lines, m_random, m_out);
    }
    void write_passphrases(const Passphrase& passphrase, std::size_t lines) override
    {
        compose_passphrases(passphrase, lines, m_random, m_out);
    }

private:
    randomness::PooledRandom& m_random;
    output::BlockOutputBuffer& m_out;
    PassHygiene& m_hygiene;
};

} // namespace composer
