#pragma once

#include "composer/named_kernel.h"

#include <cstdint>
#include <vector>

namespace composer {

// A batch of letters-mode attempts over queued letter draws, in order: each
// writes its letter at `next` and moves on unless its draw was 0. The
// caller guarantees that `attempts` draws are queued and that `attempts`
// characters fit at `next`; every kernel reads no draw and writes no byte
// past those. Returns past the last letter.
using LetterKernel = char* (*)(const std::uint8_t* letters, std::uint32_t attempts, char* next);

// One attempt at a time, without a branch on a random value: compiled for
// every processor, and the tail of the vectorised kernel.
char* write_letters_scalar(const std::uint8_t* letters, std::uint32_t attempts, char* next);

// The fastest kernel compiled for this processor family that this processor
// runs, chosen once.
char* write_letters_batch(const std::uint8_t* letters, std::uint32_t attempts, char* next);

// Every kernel compiled into this build, by name, with whether this processor
// runs it; the one write_letters_batch uses comes first. Used only by the
// tests, and kept here because only the build knows which kernels it
// compiled and which it chose.
using NamedLetterKernel = NamedKernel<LetterKernel>;
std::vector<NamedLetterKernel> letter_kernels();

} // namespace composer
