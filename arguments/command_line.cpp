#include "arguments/command_line.h"

#include "composer/strength.h"
#include "failure/failure.h"
#include "words/text_rules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

namespace arguments {

namespace {

struct Option {
    char short_name;
    std::string_view long_name;
    bool takes_value;
};

// Options with no short name have a '\0' for it: --symbols, --bits and
// --delimiter.
constexpr std::array<Option, 16> k_options = {{
    {'d', "digits", false},
    {'l', "letters", false},
    {'m', "mixed", false},
    {'c', "classes", true},
    {'x', "exclude", true},
    {'B', "no-look-alikes", false},
    {'e', "each-class", false},
    {'\0', "symbols", true},
    {'S', "strength", false},
    {'\0', "bits", true},
    {'n', "count", true},
    {'W', "words", false},
    {'\0', "delimiter", true},
    {'w', "wordlist", true},
    {'h', "help", false},
    {'V', "version", false},
}};

constexpr composer::ClassSet k_digit_set = composer::class_bit(composer::CharacterClass::digit);
constexpr composer::ClassSet k_letter_set =
    composer::class_bit(composer::CharacterClass::lower) | composer::class_bit(composer::CharacterClass::upper);
// What -m chooses, which no class word gives.
constexpr composer::ClassSet k_mixed_set = 0x80;
// The classes of a policy with none named: the mixed mode's characters.
constexpr composer::ClassSet k_default_set = k_letter_set | k_digit_set;
constexpr int k_most_bits = 4096;
// A password checked for its classes is whole in the output buffer, with
// its end of line.
constexpr int k_longest_checked = 65535;

// A class as a message names it, by CharacterClass.
constexpr std::array<std::string_view, composer::k_class_count> k_class_nouns = {
    "lower-case letter", "upper-case letter", "digit", "symbol"};

const Option* short_option(char name)
{
    for (const Option& option : k_options) {
        if (option.short_name == name && name != '\0') return &option;
    }
    return nullptr;
}

const Option* long_option(std::string_view name)
{
    for (const Option& option : k_options) {
        if (option.long_name == name && !name.empty()) return &option;
    }
    return nullptr;
}

using failure::shown;

// 'a', 'a' and 'b', 'a', 'b' and 'c'.
std::string quoted_list(const std::vector<std::string>& names)
{
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) list += i + 1 == names.size() ? " and " : ", ";
        list += shown(names[i]);
    }
    return list;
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
        // What is asked, passwords or passphrases, before what is wrong
        // with either.
        if (!m_problem) check_kind();
        const bool passphrases = !m_words_spelling.empty();
        if (passphrases) {
            if (!m_problem && m_delimiter_problem) problem(*m_delimiter_problem);
        } else {
            if (!m_problem) check_choice();
            if (!m_problem) check_policy();
        }
        if (!m_problem && m_length_text && m_bits_text) {
            problem("LENGTH " + shown(*m_length_text) + " and '--bits' cannot be given together");
        }
        if (!m_problem && m_bits_text) take_bits(*m_bits_text, passphrases);
        if (!m_problem && !m_length_text && !m_bits_text) m_problem = "missing LENGTH";
        if (m_problem) return UsageError{*m_problem};
        if (!passphrases) return m_request;
        Passphrases asked;
        asked.words = m_bits ? 0 : m_request.length;
        asked.bits = m_bits;
        asked.count = m_request.count;
        asked.strength = m_request.strength;
        asked.delimiter = m_delimiter;
        asked.word_list = m_word_list;
        return asked;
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
            // As typed, with what follows an equals sign.
            problem("unknown option " + shown("--" + std::string(text)));
        } else if (!option->takes_value) {
            if (equals != std::string_view::npos) problem("option " + shown(spelling) + " takes no value");
            else take(*option, spelling, {});
        } else if (equals != std::string_view::npos) {
            take(*option, spelling, text.substr(equals + 1));
        } else if (i + 1 < argc) {
            take(*option, spelling, argv[++i]);
        } else {
            problem("option " + shown(spelling) + " needs a value");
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
                problem("unknown option " + shown(spelling));
            } else if (!option->takes_value) {
                take(*option, spelling, {});
            } else if (at + 1 < letters.size()) {
                take(*option, spelling, letters.substr(at + 1));
                break;
            } else if (i + 1 < argc) {
                take(*option, spelling, argv[++i]);
            } else {
                problem("option " + shown(spelling) + " needs a value");
            }
        }
        return i;
    }

    void take(const Option& option, const std::string& spelling, std::string_view value)
    {
        if (chooses_characters(option) && m_character_spelling.empty()) m_character_spelling = spelling;
        if (option.long_name == "delimiter") {
            take_passphrase_option(spelling);
            check_delimiter(value, spelling);
            // Given again, the last one counts.
            m_delimiter = std::string(value);
            return;
        }
        if (option.long_name == "symbols") {
            take_policy_option(spelling);
            take_characters(value, spelling, composer::k_symbols, "punctuation characters only");
            // Given again, the last one counts.
            m_symbols = std::string(value);
            return;
        }
        if (option.long_name == "bits") {
            m_bits_text = std::string(value);
            return;
        }
        switch (option.short_name) {
        case 'd': take_mode(composer::Mode::digits, k_digit_set, spelling); break;
        case 'l': take_mode(composer::Mode::letters, k_letter_set, spelling); break;
        case 'm': take_mode(composer::Mode::mixed, k_mixed_set, spelling); break;
        case 'c':
            take_policy_option(spelling);
            take_classes(value, spelling);
            break;
        case 'x':
            take_policy_option(spelling);
            take_characters(value, spelling, k_printable, "printable ASCII only");
            m_exclusions.push_back({spelling, std::string(value)});
            break;
        case 'B':
            take_policy_option(spelling);
            m_exclusions.push_back({spelling, std::string(composer::k_look_alikes)});
            break;
        case 'e':
            take_policy_option(spelling);
            if (m_each_spelling.empty()) m_each_spelling = spelling;
            break;
        case 'S': m_request.strength = true; break;
        case 'n': take_number(value, "COUNT", spelling, m_request.count); break;
        case 'W':
            if (m_words_spelling.empty()) m_words_spelling = spelling;
            break;
        case 'w':
            take_passphrase_option(spelling);
            m_word_list = std::string(value);
            break;
        case 'h':
            if (!m_wanted) m_wanted = Help{};
            break;
        case 'V':
            if (!m_wanted) m_wanted = Version{};
            break;
        }
    }

    // The options that choose or shape a password's characters, which a
    // passphrase, made of words, takes none of.
    static bool chooses_characters(const Option& option)
    {
        return option.long_name == "symbols" ||
               (option.short_name != '\0' &&
                std::string_view("dlmcxBe").find(option.short_name) != std::string_view::npos);
    }

    void take_passphrase_option(const std::string& spelling)
    {
        if (m_passphrase_spelling.empty()) m_passphrase_spelling = spelling;
    }

    // Each delimiter given is checked, the first problem kept: clean UTF-8,
    // then no border, so that no two draws print the same text.
    void check_delimiter(std::string_view text, const std::string& spelling)
    {
        if (m_delimiter_problem) return;
        if (!words::is_clean_utf8(text)) {
            m_delimiter_problem =
                "invalid TEXT " + shown(text) + " for " + shown(spelling) + ": UTF-8 with no control character";
            return;
        }
        const std::size_t border = words::longest_border(text);
        if (border > 0) {
            m_delimiter_problem = "invalid TEXT " + shown(text) + " for " + shown(spelling) + ": " +
                                  shown(text.substr(0, border)) +
                                  " both begins and ends it, so two draws could print the same text";
        }
    }

    // -W against the character options, and the passphrase's options
    // without -W.
    void check_kind()
    {
        if (!m_words_spelling.empty() && !m_character_spelling.empty()) {
            return problem("options " + shown(m_words_spelling) + " and " + shown(m_character_spelling) +
                           " conflict: a passphrase is made of words, and takes no character option");
        }
        if (m_words_spelling.empty() && !m_passphrase_spelling.empty()) {
            return problem("option " + shown(m_passphrase_spelling) + " is for passphrases, and needs '-W'");
        }
    }

    // -d, -l, -m and -c each choose the characters: -d the digits, -l the
    // letters, -c its classes (`word`), -m the mixed mode. The same set
    // named twice is no problem. Two different ones wait for the class
    // words to be checked: a word with a wrong letter chooses nothing yet.
    void take_mode(composer::Mode mode, composer::ClassSet set, const std::string& spelling, std::string_view word = {})
    {
        if (set == k_mixed_set && !m_policy_spelling.empty()) {
            conflicts_with_mixed(m_policy_spelling, spelling);
            return;
        }
        if (m_mode_spelling.empty()) {
            m_request.mode = mode;
            m_set = set;
            m_mode_spelling = spelling;
            m_mode_word = std::string(word);
            return;
        }
        if (set == m_set) return;
        if (spelling == m_mode_spelling && is_classes(spelling)) {
            policy_problem(m_choice_problem, "option " + shown(spelling) + " is given twice with different classes, " +
                                                 shown(m_mode_word) + " and " + shown(word));
            return;
        }
        const bool modes = !is_classes(spelling) && !is_classes(m_mode_spelling);
        policy_problem(m_choice_problem, "options " + shown(m_mode_spelling) + " and " + shown(spelling) +
                                             (modes ? " choose different modes" : " choose different classes"));
    }

    static bool is_classes(std::string_view spelling) { return spelling == "-c" || spelling == "--classes"; }

    void take_policy_option(const std::string& spelling)
    {
        if (m_policy_spelling.empty()) m_policy_spelling = spelling;
        if (!m_mode_spelling.empty() && m_set == k_mixed_set) {
            conflicts_with_mixed(spelling, m_mode_spelling);
        }
    }

    void conflicts_with_mixed(const std::string& policy_spelling, const std::string& mixed_spelling)
    {
        policy_problem(m_choice_problem,
                       "options " + shown(mixed_spelling) + " and " + shown(policy_spelling) +
                           " conflict: the mixed mode keeps its own weights, and draws from no character policy");
    }

    // A word of class letters; a problem with it waits until every
    // argument is read.
    void take_classes(std::string_view word, const std::string& spelling)
    {
        composer::ClassSet set = 0;
        for (const char letter : word) {
            const std::size_t at = composer::k_class_letters.find(letter);
            if (at == std::string_view::npos) {
                policy_problem(m_class_problem, "invalid CLASSES " + shown(word) + " for " + shown(spelling) +
                                                    ": class letters are l, u, d and s");
            } else {
                set |= composer::class_bit(static_cast<composer::CharacterClass>(at));
            }
        }
        if (word.empty()) {
            policy_problem(m_class_problem,
                           "invalid CLASSES '' for " + shown(spelling) + ": name one or more of l, u, d and s");
        }
        take_mode(m_request.mode, set, spelling, word);
    }

    void take_characters(std::string_view characters, const std::string& spelling, std::string_view allowed,
                         const char* rule)
    {
        if (characters.find_first_not_of(allowed) != std::string_view::npos) {
            policy_problem(m_range_problem,
                           "invalid CHARS " + shown(characters) + " for " + shown(spelling) + ": " + rule);
        }
    }

    void policy_problem(std::optional<std::string>& slot, std::string text)
    {
        if (!slot) slot = std::move(text);
    }

    // The class words, then the options that choose the characters.
    void check_choice()
    {
        if (m_class_problem) return problem(*m_class_problem);
        if (m_range_problem) return problem(*m_range_problem);
        if (m_choice_problem) return problem(*m_choice_problem);
    }

    void check_policy()
    {
        if (m_policy_spelling.empty()) return;
        const composer::ClassSet set = m_mode_spelling.empty() ? k_default_set : m_set;
        const std::string_view symbols = m_symbols ? std::string_view(*m_symbols) : composer::k_symbols;
        std::string excluded;
        for (const Exclusion& exclusion : m_exclusions) excluded += exclusion.characters;
        const composer::Policy policy(set, symbols, excluded, !m_each_spelling.empty());
        const std::size_t left = policy.alphabet().size();
        if (left < 2) {
            const composer::Policy offered(set, symbols, "", false);
            const auto names = shaping_options(set, offered.alphabet(), std::nullopt);
            return problem(quoted_list(names) + verb_for(names) + std::to_string(left) +
                           (left == 1 ? " character" : " characters") + ": a policy needs at least two");
        }
        for (std::size_t c = 0; c < composer::k_class_count; ++c) {
            const auto kind = static_cast<composer::CharacterClass>(c);
            if ((set & composer::class_bit(kind)) != 0 && policy.class_size(kind) == 0) {
                const composer::Policy offered(set, symbols, "", false);
                const auto names = shaping_options(set, offered.alphabet(), kind);
                const std::string chooser = m_mode_spelling.empty() ? "of the default classes lud"
                                                                    : "of those " + shown(m_mode_spelling) + " chose";
                return problem(quoted_list(names) + verb_for(names) + "no " + std::string(k_class_nouns[c]) + " " +
                               chooser);
            }
        }
        const auto classes = static_cast<int>(policy.class_count());
        if (!m_each_spelling.empty() && m_length_text && m_request.length < classes) {
            return problem("LENGTH " + shown(*m_length_text) + " is too short for " + shown(m_each_spelling) +
                           ": each of the " + std::to_string(classes) + " classes needs a character");
        }
        if (!m_each_spelling.empty() && m_length_text && m_request.length > k_longest_checked) {
            return problem("LENGTH " + shown(*m_length_text) + " is too long for " + shown(m_each_spelling) +
                           ": at most " + std::to_string(k_longest_checked));
        }
        m_request.policy = policy;
    }

    // The options, as typed, that made the characters offered by the
    // chosen classes (`set`) fewer: --symbols when the symbols are chosen,
    // then each exclusion that takes one of them away (of class `only`,
    // when given), in the order given.
    std::vector<std::string> shaping_options(composer::ClassSet set, std::string_view offered,
                                             std::optional<composer::CharacterClass> only) const
    {
        std::vector<std::string> names;
        const bool symbols_chosen = (set & composer::class_bit(composer::CharacterClass::symbol)) != 0;
        if (m_symbols && symbols_chosen && (!only || *only == composer::CharacterClass::symbol)) {
            names.emplace_back("--symbols");
        }
        for (const Exclusion& exclusion : m_exclusions) {
            bool takes = false;
            for (const char c : exclusion.characters) {
                composer::CharacterClass kind{};
                if (offered.find(c) != std::string_view::npos && composer::class_of(c, kind) &&
                    (!only || kind == *only)) {
                    takes = true;
                }
            }
            if (takes && std::find(names.begin(), names.end(), exclusion.spelling) == names.end()) {
                names.push_back(exclusion.spelling);
            }
        }
        return names;
    }

    // --symbols alone gives the characters; exclusions leave them.
    static std::string verb_for(const std::vector<std::string>& names)
    {
        if (names.size() == 1 && names[0] == "--symbols") return " gives ";
        return names.size() == 1 ? " leaves " : " leave ";
    }

    // With -W the number of words is the start's to work out, once the
    // list is read: only N is checked and kept here.
    void take_bits(const std::string& text, bool passphrases)
    {
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
            return problem("invalid BITS " + shown(text) + " for '--bits': decimal digits only");
        }
        int bits = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bits);
        static_cast<void>(end);
        if (error == std::errc::result_out_of_range || bits < 1 || bits > k_most_bits) {
            return problem("BITS " + shown(text) + " for '--bits' is out of range: 1 to " +
                           std::to_string(k_most_bits));
        }
        if (passphrases) {
            m_bits = bits;
            return;
        }
        const std::size_t length = m_request.policy ? composer::shortest_length(*m_request.policy, bits)
                                                    : composer::shortest_length(m_request.mode, bits);
        m_request.length = static_cast<int>(length);
    }

    void take_operand(std::string_view operand)
    {
        if (m_length_text) {
            problem("extra operand " + shown(operand));
            return;
        }
        m_length_text = std::string(operand);
        take_number(operand, "LENGTH", {}, m_request.length);
    }

    // ASCII decimal digits only: from_chars alone would take a sign.
    // `spelling` is the option whose value it is, empty for LENGTH.
    void take_number(std::string_view text, const char* name, std::string_view spelling, int& value)
    {
        const std::string whose = spelling.empty() ? "" : " for " + shown(spelling);
        if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
            problem(std::string("invalid ") + name + " " + shown(text) + whose + ": decimal digits only");
            return;
        }
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error == std::errc::result_out_of_range) {
            problem(std::string(name) + " " + shown(text) + whose + " is out of range: at most 2147483647");
        }
        static_cast<void>(end);
    }

    void problem(std::string text)
    {
        if (!m_problem) m_problem = std::move(text);
    }

    static constexpr std::string_view k_printable =
        " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

    // An -x, --exclude, -B or --no-look-alikes as typed, and what it leaves
    // out.
    struct Exclusion {
        std::string spelling;
        std::string characters;
    };

    Passwords m_request;
    // The classes -d, -l or -c chose (k_mixed_set for -m), the first option
    // that chose them, and its class word.
    composer::ClassSet m_set = 0;
    std::string m_mode_spelling;
    std::string m_mode_word;
    // The first option that makes a policy.
    std::string m_policy_spelling;
    std::optional<std::string> m_symbols;
    std::vector<Exclusion> m_exclusions;
    // The first -e or --each-class; empty without.
    std::string m_each_spelling;
    std::optional<std::string> m_bits_text;
    // With -W: the first -W or --words, --bits' N, the delimiter and the
    // list as given last, the first --delimiter, -w or --wordlist, and the
    // first delimiter's problem.
    std::string m_words_spelling;
    std::optional<int> m_bits;
    std::string m_delimiter = " ";
    std::optional<std::string> m_word_list;
    std::string m_passphrase_spelling;
    std::optional<std::string> m_delimiter_problem;
    // The first option that chooses or shapes the characters.
    std::string m_character_spelling;
    std::optional<std::string> m_class_problem;
    std::optional<std::string> m_range_problem;
    std::optional<std::string> m_choice_problem;
    std::optional<std::string> m_length_text;
    std::optional<Request> m_wanted;
    std::optional<std::string> m_problem;
};

} // namespace

Request read_command_line(int argc, const char* const* argv)
{
    return Reader().read(argc, argv);
}

} // namespace arguments
