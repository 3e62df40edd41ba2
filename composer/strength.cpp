#include "composer/strength.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace composer {

namespace {

// The number of allowed characters in the classes of `set`.
double allowed_in(const Policy& policy, ClassSet set)
{
    std::size_t count = 0;
    for (std::size_t c = 0; c < k_class_count; ++c) {
        if ((set >> c) & 1u) count += policy.class_size(static_cast<CharacterClass>(c));
    }
    return static_cast<double>(count);
}

int popcount(ClassSet set)
{
    int bits = 0;
    for (; set != 0; set = static_cast<ClassSet>(set & (set - 1))) ++bits;
    return bits;
}

template <class Strength>
std::size_t shortest(Strength strength, int wanted)
{
    std::size_t length = 0;
    while (!reaches(strength(length), wanted)) ++length;
    return length;
}

} // namespace

double mixed_bits_per_character()
{
    return 53.0 / 105.0 * std::log2(1050.0 / 53.0) + 52.0 / 105.0 * std::log2(105.0);
}

double mode_strength(Mode mode, std::size_t length)
{
    const auto n = static_cast<double>(length);
    switch (mode) {
    case Mode::digits: return n * std::log2(10.0);
    case Mode::letters: return n * std::log2(52.0);
    case Mode::mixed: break;
    }
    return n * mixed_bits_per_character();
}

double policy_strength(const Policy& policy, std::size_t length)
{
    const auto size = static_cast<double>(policy.alphabet().size());
    const auto n = static_cast<double>(length);
    const ClassSet required = policy.required();
    // Fewer characters than required classes: the sum is 0, which rounding
    // would not always give.
    if (length < static_cast<std::size_t>(popcount(required))) return -std::numeric_limits<double>::infinity();
    // Every subset of the required classes, by inclusion-exclusion.
    double sum = 0;
    for (ClassSet subset = required;; subset = static_cast<ClassSet>((subset - 1) & required)) {
        const double term = std::pow(1.0 - allowed_in(policy, subset) / size, n);
        sum += popcount(subset) % 2 == 0 ? term : -term;
        if (subset == 0) break;
    }
    if (sum <= 0) return -std::numeric_limits<double>::infinity();
    return n * std::log2(size) + std::log2(sum);
}

bool reaches(double bits, int wanted)
{
    return std::floor(100.0 * bits + 1e-6) >= 100.0 * wanted;
}

std::size_t shortest_length(Mode mode, int wanted)
{
    return shortest([mode](std::size_t length) { return mode_strength(mode, length); }, wanted);
}

std::size_t shortest_length(const Policy& policy, int wanted)
{
    return shortest([&policy](std::size_t length) { return policy_strength(policy, length); }, wanted);
}

char* format_strength(double bits, char* out)
{
    const auto hundredths = static_cast<std::int64_t>(std::floor(100.0 * bits + 1e-6));
    char* end = std::to_chars(out, out + 20, hundredths / 100).ptr;
    *end++ = '.';
    const auto fraction = static_cast<int>(hundredths % 100);
    *end++ = static_cast<char>('0' + fraction / 10);
    *end++ = static_cast<char>('0' + fraction % 10);
    return end;
}

} // namespace composer
