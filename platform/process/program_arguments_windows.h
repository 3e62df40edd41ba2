#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// `text` in UTF-8, converted strictly: nullopt when it holds a lone
// surrogate (a high one not followed by a low one, or a low one not after a
// high one), which no UTF-8 text can hold; `*lone`, if given, is then set
// to the first such unit.
std::optional<std::string> utf8_from_utf16(std::wstring_view text, wchar_t* lone = nullptr);

// The program's arguments as the command line's reader takes them: the
// UTF-16 list the system gives main (wmain), each argument converted to
// UTF-8, in argv's layout (the program's name first, a null pointer last).
// An argument after the name that cannot be converted leaves a problem
// instead, which the route for scripts reports as a usage error.
class ProgramArguments {
public:
    ProgramArguments(int argc, const wchar_t* const* argv);
    ProgramArguments(const ProgramArguments&) = delete;
    ProgramArguments& operator=(const ProgramArguments&) = delete;

    int count() const { return static_cast<int>(m_texts.size()); }
    const char* const* values() const { return m_values.data(); }
    // Empty, or why the first argument that could not be converted was
    // refused, as a person reads it after "quorvane: ".
    const std::string& problem() const { return m_problem; }

private:
    std::vector<std::string> m_texts;
    std::vector<const char*> m_values;
    std::string m_problem;
};

} // namespace platform
