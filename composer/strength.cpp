#include "composer/strength.h"

#include "composer/strength_arithmetic.h"

#include <charconv>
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

// floor(100 * bits + 1e-6), the hundredths a strength is printed with;
// below 0 for no strength at all (-infinity).
std::int64_t hundredths(double bits)
{
    const double scaled = 100.0 * bits + 1e-6;
    if (!(scaled >= 0)) return -1;
    // Truncation is the floor of a number at or above 0.
    return static_cast<std::int64_t>(scaled);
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
    return 53.0 / 105.0 * binary_logarithm(1050.0 / 53.0) + 52.0 / 105.0 * binary_logarithm(105.0);
}

double mode_strength(Mode mode, std::size_t length)
{
    const auto n = static_cast<double>(length);
    switch (mode) {
    case Mode::digits: return n * binary_logarithm(10.0);
    case Mode::letters: return n * binary_logarithm(52.0);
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
        const double term = integer_power(1.0 - allowed_in(policy, subset) / size, length);
        sum += popcount(subset) % 2 == 0 ? term : -term;
        if (subset == 0) break;
    }
    if (sum <= 0) return -std::numeric_limits<double>::infinity();
    return n * binary_logarithm(size) + binary_logarithm(sum);
}

bool reaches(double bits, int wanted)
{
    return hundredths(bits) >= std::int64_t{100} * wanted;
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
    const std::int64_t printed = hundredths(bits);
    char* end = std::to_chars(out, out + 20, printed / 100).ptr;
    *end++ = '.';
    const auto fraction = static_cast<int>(printed % 100);
    *end++ = static_cast<char>('0' + fraction / 10);
    *end++ = static_cast<char>('0' + fraction % 10);
    return end;
}

} // namespace composer
