#include "composer/batched_composer.h"

#include "composer/characters.h"
#include "composer/class_check.h"
#include "composer/letter_kernel.h"
#include "composer/mixed_kernel.h"

#include <algorithm>
#include <cstring>

namespace composer {

// A batch is as many attempts as the queued values, the free space and the
// characters still owed all allow, so that its inner loop needs no check
// and no branch on a random value: an attempt writes its character and
// moves on only if it was not a letter draw of 0. A queue is refilled only
// once a draw needs it and finds it empty, exactly as drawing each value in
// turn does, so both routes take the same words.
void compose_in_batches(Mode mode, std::size_t count, randomness::PooledRandom& random, output::BlockOutputBuffer& out)
{
    for (std::size_t owed = count; owed > 0;) {
        const auto [begin, end] = out.free_space();
        const auto room =
            static_cast<std::uint32_t>(std::min<std::size_t>(owed, static_cast<std::size_t>(end - begin)));
        char* next = begin;
        switch (mode) {
        case Mode::digits: {
            if (random.available<10>() == 0) random.fill_queue<10>();
            const std::uint32_t attempts = std::min(room, random.available<10>());
            const std::uint8_t* digits = random.queued<10>();
            // Added, not looked up as the other modes do: the compiler
            // vectorises the addition, and not the lookup.
            for (std::uint32_t i = 0; i < attempts; ++i) next[i] = static_cast<char>('0' + digits[i]);
            next += attempts;
            random.consume<10>(attempts);
            break;
        }
        case Mode::letters: {
            if (random.available<53>() == 0) random.fill_queue<53>();
            const std::uint32_t attempts = std::min(room, random.available<53>());
            next = write_letters_batch(random.queued<53>(), attempts, next);
            random.consume<53>(attempts);
            break;
        }
        case Mode::mixed: {
            const std::uint32_t attempts =
                std::min({room, random.available<2>(), random.available<10>(), random.available<53>()});
            if (attempts == 0) {
                // Some queue is empty: one attempt drawn value by value
                // refills it if, and only if, this attempt needs it.
                const std::uint32_t index =
                    random.draw<2>() != 0 ? k_letters_at + random.draw<53>() : random.draw<10>();
                *next = k_characters[index];
                next += index != k_letters_at;
                break;
            }
            const MixedBatch batch = write_mixed_batch(random.coin_words(), random.coin_position(), random.queued<10>(),
                                                       random.queued<53>(), attempts, next);
            next = batch.next;
            random.consume<2>(attempts);
            random.consume<10>(attempts - batch.letters_taken);
            random.consume<53>(batch.letters_taken);
            break;
        }
        }
        out.commit(next);
        owed -= static_cast<std::size_t>(next - begin);
    }
}

namespace {

// `count` characters, each a draw below the alphabet's size given as its
// character by the pool itself: a queue's worth copied at a time.
void draw_from_alphabet(char* next, std::size_t count, randomness::PooledRandom& random)
{
    while (count > 0) {
        if (random.available_chosen() == 0) random.fill_chosen();
        const auto take = static_cast<unsigned>(std::min<std::size_t>(count, random.available_chosen()));
        std::memcpy(next, random.queued_chosen(), take);
        random.consume_chosen(take);
        next += take;
        count -= take;
    }
}

// How many missed lines are noted before they are drawn again.
constexpr std::size_t k_noted_at_most = 256;

// An attempt's characters from the queue over a password: sixteen at a
// time, the last sixteen overlapping, where a short copy by memcpy would
// cost more than the characters.
void copy_attempt(char* password, const std::uint8_t* attempt, std::size_t length)
{
    if (length < 16) {
        std::memcpy(password, attempt, length);
        return;
    }
    for (std::size_t at = 0; at + 16 < length; at += 16) std::memcpy(password + at, attempt + at, 16);
    std::memcpy(password + length - 16, attempt + length - 16, 16);
}

// Whole attempts drawn for each password that missed a class, in order,
// each taking attempts until one meets the policy. The attempts queued
// whole are checked where they lie, up to sixteen at once, and only those
// that meet are copied: a rejected attempt is drawn and dropped, as one
// written over its password would be. An attempt across a refill is drawn
// over its password and checked there.
// `lines`: the passwords' places, from `begin`, `count` of them.
void draw_until_met(const Policy& policy, char* begin, const std::size_t* lines, std::size_t count, std::size_t length,
                    randomness::PooledRandom& random)
{
    const auto password = [&](std::size_t i) { return begin + lines[i] * length; };
    for (std::size_t next = 0; next < count;) {
        const std::size_t queued = random.available_chosen() / length;
        if (queued == 0) {
            draw_from_alphabet(password(next), length, random);
            next += misses(policy, password(next), length, 1) == 0 ? 1 : 0;
            continue;
        }
        const std::size_t attempts = std::min(k_checked_at_once, queued);
        const std::uint8_t* const attempt = random.queued_chosen();
        std::uint32_t met = ~misses(policy, reinterpret_cast<const char*>(attempt), length, attempts) &
                            ((std::uint32_t{1} << attempts) - 1);
        // Every attempt checked is taken, unless the last password is met
        // before them: then only up to the one that met it.
        std::size_t taken = attempts;
        for (; met != 0 && next < count; met &= met - 1) {
            const auto at = static_cast<std::size_t>(__builtin_ctz(met));
            copy_attempt(password(next++), attempt + at * length, length);
            taken = at + 1;
        }
        random.consume_chosen(static_cast<unsigned>((next < count ? attempts : taken) * length));
    }
}

} // namespace

void compose_in_batches(const Policy& policy, std::size_t length, std::size_t lines, randomness::PooledRandom& random,
                        output::BlockOutputBuffer& out)
{
    const std::string_view alphabet = policy.alphabet();
    random.choose_bound(static_cast<std::uint32_t>(alphabet.size()), alphabet);
    if (policy.required() == 0) {
        for (std::size_t owed = length * lines; owed > 0;) {
            const auto [begin, end] = out.free_space();
            const std::size_t room = std::min<std::size_t>(owed, static_cast<std::size_t>(end - begin));
            draw_from_alphabet(begin, room, random);
            out.commit(begin + room);
            owed -= room;
        }
        return;
    }
    // Every password drawn first, in one run as unchecked ones are, then
    // each checked where it lies and, while it misses a class, drawn again
    // whole: each is still the first of its own attempts that meets the
    // policy, every attempt made of fresh draws. A failed draw leaves a
    // password partly drawn again, which the caller drops with the rest of
    // the buffer, unwritten and wiped.
    // Not a structured binding: the lambda below takes `begin`, which C++17
    // allows only of a variable.
    const auto space = out.free_space();
    char* const begin = space.first;
    // The caller's mistake, which it sees: nothing is written.
    if (static_cast<std::size_t>(space.second - begin) < length * lines) return;
    draw_from_alphabet(begin, length * lines, random);
    // Checked sixteen at a time. The misses are few, and their lines are
    // noted without a branch, then drawn again in order: a branch on each
    // miss as it is found is one the processor cannot predict. Nothing to
    // check in empty passwords, which no drawing changes.
    std::size_t missed[k_noted_at_most];
    std::size_t noted = 0;
    const auto draw_noted_again = [&] {
        draw_until_met(policy, begin, missed, noted, length, random);
        noted = 0;
    };
    for (std::size_t line = 0; length > 0 && line < lines; line += k_checked_at_once) {
        const std::uint32_t group_misses =
            misses(policy, begin + line * length, length, std::min(k_checked_at_once, lines - line));
        for (std::size_t i = 0; i < k_checked_at_once; ++i) {
            missed[noted] = line + i;
            noted += (group_misses >> i) & 1u;
        }
        if (noted > k_noted_at_most - k_checked_at_once) draw_noted_again();
    }
    draw_noted_again();
    out.commit(begin + length * lines);
}

} // namespace composer
