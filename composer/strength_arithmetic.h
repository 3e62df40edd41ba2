#pragma once

#include <cstddef>

// The two functions of the C math library that a password's strength
// needs, computed here so that the program does not load that library at
// every start for the few runs that ask for a strength (bench/throughput.py
// measures what a one-password run costs to start). Both are accurate to a
// few units in the last place, far below the hundredth of a bit a strength
// is printed to.
namespace composer {

// log2(x) for a finite x >= 0 (-infinity for 0).
double binary_logarithm(double x);

// x to the power n, by repeated squaring in the widest floating type.
double integer_power(double x, std::size_t n);

} // namespace composer
