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

// A password of `count` characters drawn again over itself: with enough
// queued, copied sixteen at a time (the last sixteen overlapping), which
// is most of the cost of a short password's copy by memcpy.
void draw_again(char* password, std::size_t count, randomness::PooledRandom& random)
{
    if (count < 16 || random.available_chosen() < count) {
        draw_from_alphabet(password, count, random);
        return;
    }
    const std::uint8_t* const queued = random.queued_chosen();
    for (std::size_t at = 0; at + 16 < count; at += 16) std::memcpy(password + at, queued + at, 16);
    std::memcpy(password + count - 16, queued + count - 16, 16);
    random.consume_chosen(static_cast<unsigned>(count));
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
    // whole over itself: each is still the first of its own attempts that
    // meets the policy, every attempt made of fresh draws. A failed draw
    // leaves a password partly drawn again, which the caller drops with
    // the rest of the buffer, unwritten and wiped.
    const auto [begin, end] = out.free_space();
    // The caller's mistake, which it sees: nothing is written.
    if (static_cast<std::size_t>(end - begin) < length * lines) return;
    draw_from_alphabet(begin, length * lines, random);
    // Checked sixteen at a time; the misses are few, and drawn again in
    // order. Nothing to check in empty passwords, which no drawing changes.
    for (std::size_t line = 0; length > 0 && line < lines; line += k_checked_at_once) {
        const std::size_t group = std::min(k_checked_at_once, lines - line);
        for (std::uint32_t missed = misses(policy, begin + line * length, length, group); missed != 0;
             missed &= missed - 1) {
            char* const password = begin + (line + static_cast<std::size_t>(__builtin_ctz(missed))) * length;
            do {
                draw_again(password, length, random);
            } while (misses(policy, password, length, 1) != 0);
        }
    }
    out.commit(begin + length * lines);
}

} // namespace composer
