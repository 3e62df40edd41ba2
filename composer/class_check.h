#pragma once

#include "composer/named_kernel.h"
#include "composer/policy.h"

#include <cstddef>
#include <vector>

namespace composer {

// Over `lines` passwords of `length` characters each, one right after the
// other: the index of the first that misses a class the policy requires, or
// `lines` when every one holds them all. As Policy::meets, every character
// must be one the policy allows; a character that is not a letter or a
// digit is taken for a symbol, and an empty password holds no class.
using ClassCheck = std::size_t (*)(const Policy& policy, const char* passwords, std::size_t length, std::size_t lines);

// Policy::meets on each in turn, eight characters at a time: compiled for
// every processor.
std::size_t first_miss_scalar(const Policy& policy, const char* passwords, std::size_t length, std::size_t lines);

// The fastest check compiled for this processor family.
std::size_t first_miss(const Policy& policy, const char* passwords, std::size_t length, std::size_t lines);

// Every check compiled into this build, by name, with whether this
// processor runs it; the one first_miss uses comes first. Used only by the
// tests, and kept here because only the build knows which checks it
// compiled.
using NamedClassCheck = NamedKernel<ClassCheck>;
std::vector<NamedClassCheck> class_checks();

} // namespace composer
