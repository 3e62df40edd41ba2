#include "composer/composer.h"

#include "composer/characters.h"
#include "composer/direct_output.h"
#include "composer/mixed_batch.h"
#include "composer/pooled_random.h"

#include <algorithm>
#include <string>

namespace composer {

std::optional<Mode> mode_for_choice(int choice)
{
    switch (choice) {
    case 1: return Mode::digits;
    case 2: return Mode::letters;
    case 3: return Mode::mixed;
    default: return std::nullopt;
    }
}

char letter_for_draw(std::uint32_t draw)
{
    return k_characters[k_letters_at + draw];
}

namespace {

// One draw at a time from any source into any stream buffer: the draws and
// their order exactly as the modes define them.
bool compose_drawing_each(RandomSource& random, Mode mode, int length, std::streambuf& out)
{
    auto put = [&out](char c) {
        return !std::char_traits<char>::eq_int_type(out.sputc(c), std::char_traits<char>::eof());
    };
    int written = 0;
    switch (mode) {
    case Mode::digits:
        for (; written < length; ++written) {
            if (!put(k_characters[random.draw_below(10)])) return false;
        }
        break;
    case Mode::letters:
        while (written < length) {
            const std::uint32_t letter = random.draw_below(53);
            if (letter == 0) continue;
            if (!put(k_characters[k_letters_at + letter])) return false;
            ++written;
        }
        break;
    case Mode::mixed:
        while (written < length) {
            char c;
            if (random.draw_below(2) == 0) {
                c = k_characters[random.draw_below(10)];
            } else {
                const std::uint32_t letter = random.draw_below(53);
                if (letter == 0) continue; // the same position, with a new coin
                c = k_characters[k_letters_at + letter];
            }
            if (!put(c)) return false;
            ++written;
        }
        break;
    }
    return true;
}

// The program's own path: the same draws in the same order, taken from the
// PooledRandom's queues a batch at a time and written straight into the
// output's buffer. A batch is as many attempts as the queued values, the
// free space and the characters still owed all allow, so that its inner
// loop needs no check and no branch on a random value: an attempt writes
// its character and moves on only if it was not a letter draw of 0. A queue
// is refilled only once a draw needs it and finds it empty, exactly as
// drawing each value in turn does, so both take the same words.
bool compose_in_batches(PooledRandom& random, Mode mode, int length, DirectOutput& out)
{
    std::uint32_t owed = length > 0 ? static_cast<std::uint32_t>(length) : 0;
    while (owed > 0) {
        const auto [begin, end] = out.free_space();
        if (begin == end) return false;
        const std::uint32_t room = std::min<std::uint32_t>(owed, static_cast<std::uint32_t>(end - begin));
        char* next = begin;
        switch (mode) {
        case Mode::digits: {
            if (random.available<10>() == 0) random.fill_queue<10>();
            const std::uint32_t attempts = std::min(room, random.available<10>());
            const std::uint8_t* digits = random.queued<10>();
            for (std::uint32_t i = 0; i < attempts; ++i) next[i] = k_characters[digits[i]];
            next += attempts;
            random.consume<10>(attempts);
            break;
        }
        case Mode::letters: {
            if (random.available<53>() == 0) random.fill_queue<53>();
            const std::uint32_t attempts = std::min(room, random.available<53>());
            const std::uint8_t* letters = random.queued<53>();
#pragma GCC unroll 4
            for (std::uint32_t i = 0; i < attempts; ++i) {
                *next = k_characters[k_letters_at + letters[i]];
                next += letters[i] != 0;
            }
            random.consume<53>(attempts);
            break;
        }
        case Mode::mixed: {
            const std::uint32_t attempts =
                std::min({room, random.available<2>(), random.available<10>(), random.available<53>()});
            if (attempts == 0) {
                // Some queue is empty: one attempt drawn value by value
                // refills it if, and only if, this attempt needs it.
                const std::uint32_t index = random.draw<2>() != 0 ? k_letters_at + random.draw<53>() : random.draw<10>();
                *next = k_characters[index];
                next += index != k_letters_at;
                break;
            }
            const MixedBatch batch = write_mixed_batch(random.coin_words(), random.coin_position(),
                                                       random.queued<10>(), random.queued<53>(), attempts, next);
            next = batch.next;
            const std::uint32_t letters_taken = batch.letters_taken;
            random.consume<2>(attempts);
            random.consume<10>(attempts - letters_taken);
            random.consume<53>(letters_taken);
            break;
        }
        }
        out.commit(next);
        owed -= static_cast<std::uint32_t>(next - begin);
    }
    return true;
}

} // namespace

void compose(Mode mode, int length, RandomSource& random, std::ostream& out)
{
    auto* pooled = dynamic_cast<PooledRandom*>(&random);
    auto* direct = dynamic_cast<DirectOutput*>(out.rdbuf());
    bool ok = out.rdbuf() != nullptr;
    if (ok) {
        ok = pooled && direct ? compose_in_batches(*pooled, mode, length, *direct)
                              : compose_drawing_each(random, mode, length, *out.rdbuf());
    }
    if (!ok) out.setstate(std::ios::badbit);
}

} // namespace composer
