#pragma once

#include <cstddef>
#include <cstdint>

// The arithmetic a password's strength needs, computed here so that the
// program does not load the C math library at every start for the few runs
// that ask for a strength (bench/throughput.py measures what a
// one-password run costs to start). A strength is printed to a hundredth of
// a bit, floored, at every LENGTH up to 2147483647: a hundred times it can
// pass 10^12, and a double's or a long double's last place there is too
// coarse to say which hundredth it floors to. So the numbers here are pairs
// of long doubles (the x87's 64-bit mantissa on x86-64 Linux and on
// MinGW), about 128 bits of mantissa together.
namespace composer {

// high + low, with |low| at most half a unit in the last place of high.
struct WideNumber {
    long double high = 0;
    long double low = 0;
};

WideNumber operator+(WideNumber a, WideNumber b);
WideNumber operator-(WideNumber a, WideNumber b);
WideNumber operator*(WideNumber a, WideNumber b);
WideNumber operator/(WideNumber a, WideNumber b);

inline WideNumber wide(long double x)
{
    return {x, 0};
}

// log2(x) for a finite x >= 0 (high -infinity for 0).
WideNumber binary_logarithm(WideNumber x);

// x to the power n, by repeated squaring.
WideNumber integer_power(WideNumber x, std::size_t n);

// floor(x) for |x| below 2^62.
std::int64_t floor_of(WideNumber x);

} // namespace composer
