#pragma once

#include <cstdint>

namespace randomness {

// The three bounds the modes draw below: a coin, a digit, a letter (with
// its draw of 0 that stands for no letter).
enum class Bound : std::uint32_t { coin = 2, digit = 10, letter = 53 };

// Where the composer's draws come from. Abstract so that tests can script
// every draw and see the exact bounds asked for; the program uses
// PooledRandom, fed by the operating system's secure random source.
//
// The lifecycle, with the same names down to the byte stream:
//   start_pass()  a pass begins: nothing of an earlier pass is held, and
//                 the first fresh bytes are fetched;
//   end_pass()    the password is complete: everything held is wiped and
//                 any key forgotten, fetching nothing;
//   destructor    the program ends: as end_pass().
class RandomSource {
public:
    virtual ~RandomSource() = default;

    virtual void start_pass() = 0;
    virtual void end_pass() = 0;

    // A uniformly distributed value in [0, bound).
    virtual std::uint32_t draw_below(Bound bound) = 0;
};

} // namespace randomness
