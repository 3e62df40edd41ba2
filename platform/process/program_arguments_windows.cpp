/*
 * Turns the UTF-16 argument list into UTF-8 strings the object keeps, plus an argv-style array of
 * pointers into them. utf8_from_utf16 walks the units, joins surrogate pairs and hands each code
 * point to append_utf8, stopping at the first lone surrogate. The constructor keeps a message for
 * the first refused argument after the name and goes on with the rest.
 */
#include "platform/process/program_arguments_windows.h"

#include <cstdio>

namespace platform {

namespace {

bool is_high_surrogate(unsigned unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low_surrogate(unsigned unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void append_utf8(std::string& text, unsigned code_point)
{
    if (code_point < 0x80) {
        text += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        text += static_cast<char>(0xC0 | (code_point >> 6));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: 0x20AC becomes E2 82 AC.
        text += static_cast<char>(0xE0 | (code_point >> 12));
        text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code_point >> 18));
        text += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

} // namespace

// The conversion is the program's own rather than WideCharToMultiByte's, so
// that it names the unit it refuses and holds to the same rule on every
// version of the system.
std::optional<std::string> utf8_from_utf16(std::wstring_view text, wchar_t* lone)
{
    std::string converted;
    // A single unit gives at most three bytes and a pair gives four for its two units, so the
    // string never has to grow.
    converted.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto unit = static_cast<unsigned>(text[i]);
        if (is_high_surrogate(unit) && i + 1 < text.size() && is_low_surrogate(static_cast<unsigned>(text[i + 1]))) {
            const auto low = static_cast<unsigned>(text[++i]);
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            append_utf8(converted, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
            if (lone != nullptr) *lone = text[i];
            return std::nullopt;
        } else {
            append_utf8(converted, unit);
        }
    }
    return converted;
}

ProgramArguments::ProgramArguments(int argc, const wchar_t* const* argv)
{
    m_texts.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) {
        wchar_t lone = 0;
        std::optional<std::string> text = utf8_from_utf16(argv[i], &lone);
        // The program's own name is never read, whatever it holds.
        if (!text && i > 0 && m_problem.empty()) {
            char problem[96];
            std::snprintf(problem, sizeof problem,
                          "argument %d holds a lone surrogate (U+%04X) and cannot be read as text", i,
                          static_cast<unsigned>(lone));
            m_problem = problem;
        }
        // A refused argument still takes its place, as an empty string, so that later indexes
        // match argv.
        m_texts.push_back(text.value_or(std::string()));
    }
    // Taken only once m_texts is complete: moving or changing a string afterwards would leave its
    // pointer dangling.
    for (const std::string& text : m_texts) m_values.push_back(text.c_str());
    m_values.push_back(nullptr);
}

} // namespace platform
