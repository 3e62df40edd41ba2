#pragma once

#include "composer/named_kernel.h"

#include <cstdint>
#include <vector>

namespace composer {

// A batch of mixed-mode attempts over queued draws: coins as the bits of
// coin_words from index first_coin on (top bit first), digit and letter
// draws in order. Each attempt takes its coin, then the next digit (coin 0)
// or the next letter draw (coin 1), and writes its character at `next`,
// moving on unless it was a letter draw of 0. The caller guarantees that
// `attempts` coins, digits and letter draws are queued and that `attempts`
// characters fit at `next`; every kernel reads no coin word, digit or letter
// draw and writes no byte past those.
struct MixedBatch {
    char* next;                  // past the last character written
    std::uint32_t letters_taken; // and attempts - letters_taken digits
};

using MixedKernel = MixedBatch (*)(const std::uint64_t* coin_words, unsigned first_coin, const std::uint8_t* digits,
                                   const std::uint8_t* letters, std::uint32_t attempts, char* next);

// One attempt at a time, without a branch on a random value: compiled for
// every processor, and the fallback of the vectorised kernels.
MixedBatch write_mixed_scalar(const std::uint64_t* coin_words, unsigned first_coin, const std::uint8_t* digits,
                              const std::uint8_t* letters, std::uint32_t attempts, char* next);

// The fastest kernel compiled for this processor family that this processor
// runs, chosen once.
MixedBatch write_mixed_batch(const std::uint64_t* coin_words, unsigned first_coin, const std::uint8_t* digits,
                             const std::uint8_t* letters, std::uint32_t attempts, char* next);

// Every kernel compiled into this build, by name, with whether this processor
// runs it; the one write_mixed_batch uses comes first. Used only by the
// tests, and kept here because only the build knows which kernels it
// compiled and which it chose.
using NamedMixedKernel = NamedKernel<MixedKernel>;
std::vector<NamedMixedKernel> mixed_kernels();

} // namespace composer
