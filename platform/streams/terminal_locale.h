#pragma once

namespace platform {

// The C library's character type locale (LC_CTYPE), set from the
// environment once, before the texts for the terminal are chosen and the
// console is made: both ask the C library what it says (the codeset, and
// how long a character is), and both take this as the proof that it has
// been set. Only take_terminal_locale() makes one.
class TerminalLocale {
public:
    // Whether the C library took the locale the environment names; when it
    // could not (not installed, or no room to map it), the C locale stays.
    bool taken() const { return m_taken; }

private:
    explicit TerminalLocale(bool taken) : m_taken(taken) {}
    friend TerminalLocale take_terminal_locale();

    bool m_taken;
};

// Sets the character type from the environment (on POSIX the first of
// LC_ALL, LC_CTYPE and LANG that is set; on Windows the user's code page).
// The menu's wiring calls it first, once.
TerminalLocale take_terminal_locale();

} // namespace platform
