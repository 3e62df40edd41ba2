#pragma once

#include "composer/named_kernel.h"
#include "composer/policy.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace composer {

// The most passwords one check looks at.
inline constexpr std::size_t k_checked_at_once = 16;

// Over `count` passwords (1 to k_checked_at_once) of `length` characters
// each, one right after the other: bit i set where password i misses a
// class the policy requires. As Policy::meets, every character must be one
// the policy allows; a character that is not a letter or a digit is taken
// for a symbol, and an empty password holds no class.
using ClassCheck = std::uint32_t (*)(const Policy& policy, const char* passwords, std::size_t length,
                                     std::size_t count);

// Policy::meets on each in turn, eight characters at a time: compiled for
// every processor.
std::uint32_t misses_scalar(const Policy& policy, const char* passwords, std::size_t length, std::size_t count);

// The fastest check compiled for this processor family.
std::uint32_t misses(const Policy& policy, const char* passwords, std::size_t length, std::size_t count);

// Every check compiled into this build, by name, with whether this
// processor runs it; the one misses() uses comes first. Used only by the
// tests, and kept here because only the build knows which checks it
// compiled.
using NamedClassCheck = NamedKernel<ClassCheck>;
std::vector<NamedClassCheck> class_checks();

} // namespace composer
