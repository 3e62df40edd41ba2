#pragma once

#include <string_view>

// What --help and --version write: English, each line ending in "\n"; ASCII
// but for the built-in word list's attribution in --version, UTF-8.
namespace arguments {

// The usage: the synopsis, each option, and the exit statuses.
std::string_view help_text();

// "quorvane " and the version project() gives, the licence line, then the
// built-in word list's attribution.
std::string_view version_text();

// The line that follows every usage error.
inline constexpr std::string_view k_try_help = "Try 'quorvane --help' for more information.";

} // namespace arguments
