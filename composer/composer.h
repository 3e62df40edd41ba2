#pragma once

#include "composer/random_source.h"

#include <cstdint>
#include <optional>
#include <ostream>

namespace composer {

enum class Mode { digits = 1, letters = 2, mixed = 3 };

// The mode a menu choice names, if any: 1 digits, 2 letters, 3 mixed.
std::optional<Mode> mode_for_choice(int choice);

// The letter for a letter draw of 1 to 52: 1..26 are 'a'..'z', 27..52 are
// 'A'..'Z'. A draw of 0 stands for no letter ('\0').
char letter_for_draw(std::uint32_t draw);

// Writes a password of exactly `length` characters of the mode's alphabet
// to out, each character as it is drawn; nothing for a length of 0 or less.
//   digits:  one draw below 10 per character.
//   letters: draws below 53; a draw of 0 writes nothing and is drawn again.
//   mixed:   a coin below 2 first, then a digit draw (coin 0) or a letter
//            draw (coin 1); after a letter draw of 0 the same position
//            starts again with a new coin.
// Stops at once if out fails, leaving badbit set on it.
void compose(Mode mode, int length, RandomSource& random, std::ostream& out);

} // namespace composer
