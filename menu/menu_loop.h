#pragma once

#include "composer/composer.h"
#include "menu/console.h"
#include "menu/console_texts.h"

#include <istream>
#include <ostream>

namespace menu {

// Runs the menu, pass after pass, until a menu choice other than 1, 2 or 3
// or the end of input; returns the exit status:
//   0  the menu was left, or the input ended;
//   1  output could not be written ("quorvane: write error: ..." on errors),
//      or input could not be read ("quorvane: read error: ...");
//   2  the random source failed ("quorvane: ..." on errors).
// A failed write reaches it as output::WriteError, from out's stream buffer
// or from the composer, a failed read as ReadError from in's stream buffer,
// and a failed random source as
// randomness::RandomSourceError. Numbers are read in the classic locale
// whatever the environment says.
int run_menu(std::istream& in, std::ostream& out, std::ostream& errors, Console& console,
             composer::Composer& composer, const ConsoleTexts& texts);

} // namespace menu
