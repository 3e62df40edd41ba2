#pragma once

#include "composer/composer.h"
#include "failure/failure.h"
#include "menu/console.h"
#include "menu/console_texts.h"

#include <istream>
#include <ostream>

namespace menu {

// The pass loop: runs the menu, pass after pass, until a menu choice other than 1, 2 or 3
// or the end of input, and returns the exit status: success then, or the
// status of the failure that ended it, with "quorvane: " and the failure's
// message on `errors`. Failures reach it as failure::Failure: a failed
// write from out's stream buffer or from the composer, a failed read from
// in's stream buffer, a failed random source from the composer. After a
// failure nothing more is written to `out`, and the pass is ended: every
// prompt is flushed before its read and the caption before the password's
// first draw, so what is left in out's buffer is only the part of a
// password drawn before the failure, for the owner of the buffer to drop.
// A pass's key is fetched after the length is read, and only if it is
// above 0. Numbers are read in the classic locale whatever the environment
// says.
failure::ExitStatus run_pass_loop(std::istream& in, std::ostream& out, std::ostream& errors, Console& console,
                                  composer::Composer& composer, const ConsoleTexts& texts);

} // namespace menu
