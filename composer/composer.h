#pragma once

#include "composer/passphrase.h"
#include "composer/policy.h"

#include <cstddef>

namespace composer {

enum class Mode { digits = 1, letters = 2, mixed = 3 };

// What the menu loop and the route for scripts ask of the composer. It
// writes exactly `count` characters of the mode's alphabet, each as it is
// drawn:
//   digits:  one draw below 10 per character;
//   letters: draws below 53; a draw of 0 writes nothing and is drawn again;
//   mixed:   a coin below 2 first, then a digit draw (coin 0) or a letter
//            draw (coin 1); after a letter draw of 0 the same position
//            starts again with a new coin.
// Abstract so that the tests can hold the program's BatchedComposer to a
// reference that draws each value in turn.
class Composer {
public:
    virtual ~Composer() = default;

    // The random source's pass, around the characters of one password (the
    // menu) or of every line of one run (the route for scripts):
    //   start_pass()  begins a fresh stream from the system's source (on
    //                 Linux under a fresh key from the kernel); nothing of
    //                 an earlier pass is held. Throws
    //                 failure::RandomSourceError. Drawing outside a pass is
    //                 a failure::ProgramMistake.
    //   end_pass()    everything held is wiped and the key forgotten,
    //                 fetching nothing.
    // Both callers start a pass only when there is a character to draw, so
    // that no key waits in memory for nothing.
    virtual void start_pass() = 0;
    virtual void end_pass() = 0;

    // Throws failure::WriteError when the output fails, and
    // failure::RandomSourceError when the random source does; nothing is
    // drawn after the character that could not be written.
    virtual void write_password(Mode mode, std::size_t count) = 0;

    // `lines` passwords of `length` characters, one after the other with
    // nothing between them: each character one draw below the size of the
    // policy's alphabet, every password drawn in turn. A password that
    // misses a required class is then wiped where it lies and drawn again
    // whole, before any of them is written, so every password that meets
    // the policy is equally likely and no other is ever written. With
    // required classes the passwords must fit in the output's free space
    // together (nothing is drawn otherwise); without, they run across
    // blocks as the modes' characters do. Throws as write_password does.
    virtual void write_passwords(const Policy& policy, std::size_t length, std::size_t lines) = 0;

    // `lines` lines, each a passphrase and "\n": `passphrase.words` words,
    // each one draw below the list's size, drawn in turn, with the
    // delimiter between them; with no words, lines of "\n" alone, and
    // nothing drawn. A line no longer than the output buffer never
    // straddles two of its blocks; a longer one starts a block and goes out
    // in whole blocks. Throws as write_password does.
    virtual void write_passphrases(const Passphrase& passphrase, std::size_t lines) = 0;
};

// What the end of every pass clears beyond the composer's own memory, with
// the platform's calls, which the composer does not make itself: the
// program's Composer calls it after its random source's end_pass, first the
// vector registers, which the draws and that end's wipes pass through,
// then the signal handlers' stack, last, so that a signal that comes during
// its wipe saves the registers already cleared.
class PassHygiene {
public:
    virtual ~PassHygiene() = default;
    virtual void clear_registers() = 0;
    virtual void wipe_signal_stack() = 0;
};

// One pass, ended however the scope is left: a failure too, even one of
// start_pass itself (a key read in part), wipes the key and everything
// drawn.
class Pass {
public:
    explicit Pass(Composer& composer) : m_composer(composer)
    {
        try {
            composer.start_pass();
        } catch (...) {
            composer.end_pass();
            throw;
        }
    }
    ~Pass() { m_composer.end_pass(); }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

private:
    Composer& m_composer;
};

} // namespace composer
