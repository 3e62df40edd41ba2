#pragma once

#include <string_view>

// What --help and --version write: English ASCII, each line ending in "\n".
namespace arguments {

// The usage: the synopsis, each option, and the exit statuses.
std::string_view help_text();

// "quorvane " and the version project() gives, then the licence line.
std::string_view version_text();

// The line that follows every usage error.
inline constexpr std::string_view k_try_help = "Try 'quorvane --help' for more information.";

} // namespace arguments
