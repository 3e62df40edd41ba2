#pragma once

#include "composer/composer.h"

#include <optional>

namespace menu {

// The mode a menu choice names, if any: 1 digits, 2 letters, 3 mixed. Every
// other choice leaves the menu.
inline std::optional<composer::Mode> mode_for_choice(int choice)
{
    switch (choice) {
    case 1: return composer::Mode::digits;
    case 2: return composer::Mode::letters;
    case 3: return composer::Mode::mixed;
    default: return std::nullopt;
    }
}

} // namespace menu
