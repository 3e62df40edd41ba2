#include "arguments/command_line.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

namespace arguments {

namespace {

struct Option {
    char short_name;
    std::string_view long_name;
    bool takes_value;
};

constexpr std::array<Option, 6> k_options = {{
    {'d', "digits", false},
    {'l', "letters", false},
    {'m', "mixed", false},
    {'n', "count", true},
    {'h', "help", false},
    {'V', "version", false},
}};

const Option* short_option(char name)
{
    for (const Option& option : k_options) {
        if (option.short_name == name) return &option;
    }
    return nullptr;
}

const Option* long_option(std::string_view name)
{
    for (const Option& option : k_options) {
        if (option.long_name == name) return &option;
    }
    return nullptr;
}

// An argument as a message shows it, in single quotes: the messages stay
// ASCII, and a byte that is not printable ASCII is shown as \xHH rather than
// sent to the terminal.
std::string quoted(std::string_view text)
{
    std::string shown = "'";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            shown += c;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            shown += escape;
        }
    }
    return shown + "'";
}

class Reader {
public:
    Request read(int argc, const char* const* argv)
    {
        bool options_ended = false;
        for (int i = 1; i < argc; ++i) {
            const std::string_view argument = argv[i];
            if (options_ended || argument.size() < 2 || argument[0] != '-') {
                take_operand(argument);
            } else if (argument == "--") {
                options_ended = true;
            } else if (argument[1] == '-') {
                i = take_long_option(argument.substr(2), argc, argv, i);
            } else {
                i = take_short_options(argument.substr(1), argc, argv, i);
            }
        }
        if (m_wanted) return *m_wanted;
        if (!m_problem && !m_length_given) m_problem = "missing LENGTH";
        if (m_problem) return UsageError{*m_problem};
        return m_request;
    }

private:
    // --NAME or --NAME=VALUE; returns the index of the last argument taken.
    int take_long_option(std::string_view text, int argc, const char* const* argv, int i)
    {
        const std::size_t equals = text.find('=');
        const std::string_view name = text.substr(0, equals);
        const std::string spelling = "--" + std::string(name);
        const Option* const option = long_option(name);
        if (option == nullptr) {
            problem("unknown option " + quoted(spelling));
        } else if (!option->takes_value) {
            if (equals != std::string_view::npos) problem("option " + quoted(spelling) + " takes no value");
            else take(*option, spelling, {});
        } else if (equals != std::string_view::npos) {
            take(*option, spelling, text.substr(equals + 1));
        } else if (i + 1 < argc) {
            take(*option, spelling, argv[++i]);
        } else {
            problem("option " + quoted(spelling) + " needs a value");
        }
        return i;
    }

    // -X, several together (-dl), the last of them perhaps with its value
    // joined (-n5) or in the next argument (-n 5).
    int take_short_options(std::string_view letters, int argc, const char* const* argv, int i)
    {
        for (std::size_t at = 0; at < letters.size(); ++at) {
            const std::string spelling = std::string("-") + letters[at];
            const Option* const option = short_option(letters[at]);
            if (option == nullptr) {
                problem("unknown option " + quoted(spelling));
            } else if (!option->takes_value) {
                take(*option, spelling, {});
            } else if (at + 1 < letters.size()) {
                take(*option, spelling, letters.substr(at + 1));
                break;
            } else if (i + 1 < argc) {
                take(*option, spelling, argv[++i]);
            } else {
                problem("option " + quoted(spelling) + " needs a value");
            }
        }
        return i;
    }

    void take(const Option& option, const std::string& spelling, std::string_view value)
    {
        switch (option.short_name) {
        case 'd': take_mode(composer::Mode::digits, spelling); break;
        case 'l': take_mode(composer::Mode::letters, spelling); break;
        case 'm': take_mode(composer::Mode::mixed, spelling); break;
        case 'n': take_number(value, "COUNT", m_request.count); break;
        case 'h':
            if (!m_wanted) m_wanted = Help{};
            break;
        case 'V':
            if (!m_wanted) m_wanted = Version{};
            break;
        }
    }

    void take_mode(composer::Mode mode, const std::string& spelling)
    {
        if (m_mode_spelling.empty()) {
            m_request.mode = mode;
            m_mode_spelling = spelling;
        } else if (mode != m_request.mode) {
            problem("options " + quoted(m_mode_spelling) + " and " + quoted(spelling) + " choose different modes");
        }
    }

    void take_operand(std::string_view operand)
    {
        if (m_length_given) {
            problem("extra operand " + quoted(operand));
            return;
        }
        m_length_given = true;
        take_number(operand, "LENGTH", m_request.length);
    }

    // ASCII decimal digits only: from_chars alone would take a sign.
    void take_number(std::string_view text, const char* name, int& value)
    {
        if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
            problem(std::string("invalid ") + name + " " + quoted(text) + ": decimal digits only");
            return;
        }
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc::result_out_of_range) {
            problem(std::string(name) + " " + quoted(text) + " is out of range: at most 2147483647");
        }
        static_cast<void>(end);
    }

    void problem(std::string text)
    {
        if (!m_problem) m_problem = std::move(text);
    }

    Passwords m_request;
    std::string m_mode_spelling;
    bool m_length_given = false;
    std::optional<Request> m_wanted;
    std::optional<std::string> m_problem;
};

} // namespace

Request read_command_line(int argc, const char* const* argv)
{
    return Reader().read(argc, argv);
}

} // namespace arguments
