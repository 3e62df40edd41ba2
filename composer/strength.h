#pragma once

#include "composer/composer.h"
#include "composer/policy.h"
#include "composer/strength_arithmetic.h"

#include <cstddef>

// The Shannon entropy of one password, in bits, and the shortest length
// that reaches a number of bits. Nothing here runs unless a run asks for a
// strength or a number of bits: it prints with std::to_chars, not
// iostreams, and needs no library the program does not already load.
namespace composer {

// A number of bits, wide enough to say which hundredth it floors to at
// every LENGTH; high is -infinity for no strength at all.
using Bits = WideNumber;

// The mixed mode's entropy per character: a digit with probability 53/105
// (1/10 each), a letter with 52/105 (1/105 each), so
// H = (53/105) log2(1050/53) + (52/105) log2 105 = 5.49979...
Bits mixed_bits_per_character();

// digits and letters draw uniformly from 10 and 52 characters; the mixed
// mode's characters are independent, LENGTH * H.
Bits mode_strength(Mode mode, std::size_t length);

// log2 of the number of passwords of `length` that meet the policy, all
// equally likely: length * log2 N + log2 of the sum over the subsets S of
// the required classes of (-1)^|S| (1 - a_S / N)^length, where a_S counts
// the allowed characters in S. -infinity when no password meets it.
Bits policy_strength(const Policy& policy, std::size_t length);

// log2 of the number of passphrases of `words` words from a list of
// `list_size` distinct words, each printed as a text no other draw prints
// (words::usable_words keeps them so): words * log2(list_size).
Bits passphrase_strength(std::size_t list_size, std::size_t words);

// The fewest words whose passphrase_strength reaches `wanted` bits, 1 to
// 4096.
std::size_t fewest_words(std::size_t list_size, int wanted);

// Whether `bits` reaches `wanted` as printed: floor(100 * bits + 10^-6) / 100
// is at least `wanted`.
bool reaches(Bits bits, int wanted);

// The shortest length whose strength (mode_strength or policy_strength)
// reaches `wanted` bits, 1 to 4096.
std::size_t shortest_length(Mode mode, int wanted);
std::size_t shortest_length(const Policy& policy, int wanted);

// Writes floor(100 * bits + 10^-6) / 100 with two decimals and a '.' as the
// decimal point, whatever the locale; `out` has room for 24 characters.
// Returns the end of what was written. The 10^-6 lets a strength that is a
// whole number of hundredths, such as log2 of 4 passwords, print as itself
// whatever the last bits of its arithmetic.
char* format_strength(Bits bits, char* out);

} // namespace composer
