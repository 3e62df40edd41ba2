#pragma once

namespace composer {

enum class Mode { digits = 1, letters = 2, mixed = 3 };

// What the menu loop asks of the composer, pass by pass. Both composers write
// a password of exactly `length` characters of the mode's alphabet, each
// character as it is drawn, and nothing for a length of 0 or less:
//   digits:  one draw below 10 per character;
//   letters: draws below 53; a draw of 0 writes nothing and is drawn again;
//   mixed:   a coin below 2 first, then a digit draw (coin 0) or a letter
//            draw (coin 1); after a letter draw of 0 the same position
//            starts again with a new coin.
// The program composes in batches (BatchedComposer); drawing each value in
// turn (DrawingComposer) is the reference the tests hold it to.
class Composer {
public:
    virtual ~Composer() = default;

    // The random source's lifecycle (see randomness::RandomSource).
    virtual void start_pass() = 0;
    virtual void end_pass() = 0;

    // Throws failure::WriteError when the output fails, and
    // failure::RandomSourceError when the random source does; nothing is
    // drawn after the character that could not be written.
    virtual void write_password(Mode mode, int length) = 0;
};

} // namespace composer
