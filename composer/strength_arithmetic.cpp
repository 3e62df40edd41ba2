#include "composer/strength_arithmetic.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace composer {

double binary_logarithm(double x)
{
    if (x == 0) return -std::numeric_limits<double>::infinity();
    // x = m * 2^e with m in [1, 2), read from the number's own bits (a
    // subnormal x scaled into the normal range first), then m moved to
    // [sqrt(1/2), sqrt(2)) so that z below stays small.
    int e = 0;
    if (x < std::numeric_limits<double>::min()) {
        x *= 0x1p54;
        e = -54;
    }
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    e += static_cast<int>(bits >> 52) - 1023;
    bits = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1023} << 52);
    double m = 0;
    std::memcpy(&m, &bits, sizeof m);
    if (m > 1.41421356237309504880) {
        m /= 2;
        ++e;
    }
    // ln m = 2 atanh z with z = (m - 1) / (m + 1), |z| < 0.1716: the series
    // z + z^3/3 + z^5/5 + ... has shrunk below 1e-19 by its 13th term.
    const double z = (m - 1) / (m + 1);
    const double z2 = z * z;
    double sum = 0;
    for (int k = 25; k >= 1; k -= 2) sum = sum * z2 + 1.0 / k;
    constexpr double log2_e = 1.44269504088896340736;
    return e + 2 * z * sum * log2_e;
}

double integer_power(double x, std::size_t n)
{
    // Each squaring doubles the error so far: in the wider type the error
    // after the 16 or so squarings a term needs before it underflows stays
    // far below a double's last place.
    long double base = x;
    long double result = 1;
    for (; n != 0; n /= 2) {
        if (n % 2 != 0) result *= base;
        base *= base;
    }
    return static_cast<double>(result);
}

} // namespace composer
