#pragma once

#include "arguments/command_line.h"

// What the command line asked for, compared as the tests compare it: the
// program itself never compares two requests. In the requests' namespace,
// so that std::variant's comparison finds them.
namespace composer {

// Two policies are the same when they allow the same characters, from as
// many chosen classes, and require the same. (A chosen class with no
// character left is a usage error, so the chosen classes are those the
// alphabet holds.)
inline bool operator==(const Policy& a, const Policy& b)
{
    return a.alphabet() == b.alphabet() && a.class_count() == b.class_count() && a.required() == b.required();
}

} // namespace composer

namespace arguments {

inline bool operator==(const Passwords& a, const Passwords& b)
{
    return a.mode == b.mode && a.length == b.length && a.count == b.count && a.policy == b.policy &&
           a.strength == b.strength;
}
inline bool operator==(const Passphrases& a, const Passphrases& b)
{
    return a.words == b.words && a.bits == b.bits && a.count == b.count && a.strength == b.strength &&
           a.delimiter == b.delimiter && a.word_list == b.word_list;
}
inline bool operator==(const Help&, const Help&)
{
    return true;
}
inline bool operator==(const Version&, const Version&)
{
    return true;
}
inline bool operator==(const UsageError& a, const UsageError& b)
{
    return a.problem == b.problem;
}

} // namespace arguments
