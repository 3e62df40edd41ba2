#pragma once

#include <cstdint>
#include <stdexcept>

namespace composer {

// Where the composer's draws come from. Abstract so that tests can script
// every draw and see the exact bounds asked for; the program uses
// PooledRandom, fed by the operating system's secure random source.
class RandomSource {
public:
    virtual ~RandomSource() = default;

    // Starts a pass afresh: drops every random byte still held from an
    // earlier pass and fetches the first fresh ones.
    virtual void reseed() = 0;

    // Drops every random byte still held, fetching nothing.
    virtual void discard() = 0;

    // A uniformly distributed value in [0, bound), bound >= 1.
    virtual std::uint32_t draw_below(std::uint32_t bound) = 0;
};

// The system's random source could not deliver. No weaker source is used in
// its place: the program stops.
class RandomSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace composer
