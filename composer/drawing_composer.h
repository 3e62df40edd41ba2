#pragma once

#include "composer/composer.h"
#include "randomness/random_source.h"

#include <ostream>
#include <streambuf>

namespace composer {

// One draw at a time from any source into any stream buffer: the draws and
// their order exactly as the modes define them, written as plainly as they
// are defined. A stream buffer that refuses a character ends the password
// with failure::WriteError.
void compose_drawing_each(Mode mode, int length, randomness::RandomSource& random, std::streambuf& out);

// The reference route as a Composer, over any random source and stream.
class DrawingComposer final : public Composer {
public:
    DrawingComposer(randomness::RandomSource& random, std::ostream& out) : m_random(random), m_out(out) {}

    void start_pass() override { m_random.start_pass(); }
    void end_pass() override { m_random.end_pass(); }
    void write_password(Mode mode, int length) override
    {
        compose_drawing_each(mode, length, m_random, *m_out.rdbuf());
    }

private:
    randomness::RandomSource& m_random;
    std::ostream& m_out;
};

} // namespace composer
