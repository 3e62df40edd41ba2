#include "composer/strength_arithmetic.h"

#include <cstring>
#include <limits>

namespace composer {

namespace {

// The exact sum of two numbers as the rounded sum and its error (Knuth's
// TwoSum), and the same when |a| >= |b| (Dekker's FastTwoSum).
WideNumber two_sum(long double a, long double b)
{
    const long double sum = a + b;
    const long double b_part = sum - a;
    return {sum, (a - (sum - b_part)) + (b - b_part)};
}

WideNumber fast_two_sum(long double a, long double b)
{
    const long double sum = a + b;
    return {sum, b - (sum - a)};
}

// The exact product of two numbers as the rounded product and its error
// (Dekker's TwoProduct): each factor split into two halves of 32 bits, whose
// products the 64-bit mantissa holds exactly.
WideNumber two_product(long double a, long double b)
{
    constexpr long double k_splitter = 4294967297.0L; // 2^32 + 1
    const long double a_scaled = k_splitter * a;
    const long double a_high = a_scaled - (a_scaled - a);
    const long double a_low = a - a_high;
    const long double b_scaled = k_splitter * b;
    const long double b_high = b_scaled - (b_scaled - b);
    const long double b_low = b - b_high;
    const long double product = a * b;
    return {product, ((a_high * b_high - product) + a_high * b_low + a_low * b_high) + a_low * b_low};
}

// The x87 extended format: a 64-bit mantissa with its leading 1 explicit,
// then 15 bits of exponent biased by 16383 and the sign.
constexpr int k_exponent_bias = 16383;

int exponent_of(long double x)
{
    unsigned char bytes[sizeof x];
    std::memcpy(bytes, &x, sizeof x);
    return ((bytes[9] & 0x7f) << 8 | bytes[8]) - k_exponent_bias;
}

// 2^e for e in the normal range.
long double power_of_two(int e)
{
    long double x = 0;
    unsigned char bytes[sizeof x] = {};
    bytes[7] = 0x80;
    const auto biased = static_cast<unsigned>(e + k_exponent_bias);
    bytes[8] = static_cast<unsigned char>(biased & 0xff);
    bytes[9] = static_cast<unsigned char>(biased >> 8);
    std::memcpy(&x, bytes, 10);
    return x;
}

// log2(e) = 1/ln 2 to about 128 bits, as two long doubles.
constexpr WideNumber k_log2_e = {0xB8AA3B295C17F0BCp-63L, -0x82F0025F2DC582EEp-128L};

} // namespace

WideNumber operator+(WideNumber a, WideNumber b)
{
    const WideNumber sum = two_sum(a.high, b.high);
    return fast_two_sum(sum.high, sum.low + a.low + b.low);
}

WideNumber operator-(WideNumber a, WideNumber b)
{
    return a + WideNumber{-b.high, -b.low};
}

WideNumber operator*(WideNumber a, WideNumber b)
{
    const WideNumber product = two_product(a.high, b.high);
    return fast_two_sum(product.high, product.low + (a.high * b.low + a.low * b.high));
}

WideNumber operator/(WideNumber a, WideNumber b)
{
    // Long division: each quotient digit takes what the previous ones
    // left of a.
    const long double first = a.high / b.high;
    const WideNumber rest = a - b * wide(first);
    const long double second = rest.high / b.high;
    const WideNumber last = rest - b * wide(second);
    const long double third = last.high / b.high;
    return fast_two_sum(first, second) + wide(third);
}

WideNumber binary_logarithm(WideNumber x)
{
    if (x.high == 0) return wide(-std::numeric_limits<long double>::infinity());
    // x = m * 2^e with m in [sqrt(1/2), sqrt(2)), so that z below stays
    // small; x scaled first where 2^-e would leave the normal range.
    int e = 0;
    if (x.high < std::numeric_limits<long double>::min()) {
        x = {x.high * 0x1p64L, x.low * 0x1p64L};
        e = -64;
    } else if (x.high >= 0x1p16382L) {
        x = {x.high * 0x1p-64L, x.low * 0x1p-64L};
        e = 64;
    }
    int shift = exponent_of(x.high);
    const long double scale = power_of_two(-shift);
    WideNumber m = {x.high * scale, x.low * scale};
    if (m.high > 1.41421356237309504880L) {
        m = {m.high / 2, m.low / 2};
        ++shift;
    }
    e += shift;
    // ln m = 2 atanh z with z = (m - 1) / (m + 1), |z| < 0.1716: the series
    // z + z^3/3 + z^5/5 + ... has shrunk below 2^-128 by its 27th term.
    const WideNumber z = (m - wide(1)) / (m + wide(1));
    const WideNumber z2 = z * z;
    WideNumber sum;
    for (int k = 53; k >= 1; k -= 2) sum = sum * z2 + wide(1) / wide(k);
    return wide(e) + wide(2) * z * sum * k_log2_e;
}

WideNumber integer_power(WideNumber x, std::size_t n)
{
    WideNumber result = wide(1);
    for (; n != 0; n /= 2) {
        if (n % 2 != 0) result = result * x;
        x = x * x;
    }
    return result;
}

std::int64_t floor_of(WideNumber x)
{
    // The floor of high, less one when high is a whole number and low
    // takes the sum below it.
    auto whole = static_cast<std::int64_t>(x.high);
    if (static_cast<long double>(whole) > x.high) --whole;
    if (static_cast<long double>(whole) == x.high && x.low < 0) --whole;
    return whole;
}

} // namespace composer
