#include "menu/menu_loop.h"

#include "menu/integer_reader.h"
#include "menu/menu_choice.h"

#include <algorithm>
#include <locale>
#include <optional>

namespace menu {

namespace {

// A stream swallows what its buffer throws and only sets badbit, unless
// badbit is among its exceptions: then the buffer's own exception (a
// failure::WriteError or failure::ReadError) goes on, at once, so nothing more is drawn or
// written after the input or the output failed. Puts the stream's own
// setting back on the way out.
class PassErrorsOn {
public:
    explicit PassErrorsOn(std::ios& stream) : m_stream(stream), m_saved(stream.exceptions())
    {
        stream.exceptions(std::ios::badbit);
    }
    ~PassErrorsOn()
    {
        m_stream.clear(m_stream.rdstate() & ~std::ios::badbit);
        m_stream.exceptions(m_saved);
    }
    PassErrorsOn(const PassErrorsOn&) = delete;
    PassErrorsOn& operator=(const PassErrorsOn&) = delete;

private:
    std::ios& m_stream;
    std::ios::iostate m_saved;
};

// One pass; returns false when the menu was left.
bool run_pass(std::istream& in, std::ostream& out, Console& console, composer::Composer& composer,
              const ConsoleTexts& texts)
{
    console.set_title();
    console.clear_screen();
    out << texts.banner << '\n'
        << texts.update_heading << '\n'
        << texts.update_note << "\n\n"
        << texts.menu_prompt << std::flush;

    const IntegerRead choice = read_integer(in);
    const std::optional<composer::Mode> mode =
        choice.outcome == IntegerRead::Outcome::end_of_input ? std::nullopt : mode_for_choice(choice.value);
    if (!mode) return false;

    out << texts.length_prompt << std::flush;
    const int length = read_integer(in).value;
    // The key only now, and only if there is something to draw: none waits
    // in memory while a person types.
    std::optional<composer::Pass> pass;
    if (length > 0) pass.emplace(composer);
    // The caption goes out before the first character is drawn: if the
    // random source fails, the part of the password already drawn is
    // dropped, and the caption is the last thing written.
    out << texts.result_caption << std::flush;
    composer.write_password(*mode, static_cast<std::size_t>(std::max(length, 0)));
    out << std::endl;
    // Nothing the password was drawn from stays in memory while it is on
    // the screen.
    pass.reset();
    console.pause();
    return true;
}

} // namespace

failure::ExitStatus run_pass_loop(std::istream& in, std::ostream& out, std::ostream& errors, Console& console,
                                  composer::Composer& composer, const ConsoleTexts& texts)
{
    in.imbue(std::locale::classic());
    PassErrorsOn pass_read_errors_on(in);
    PassErrorsOn pass_write_errors_on(out);
    try {
        while (run_pass(in, out, console, composer, texts)) {}
        return failure::ExitStatus::success;
    } catch (const failure::Failure& error) {
        // Nothing more is written to `out`: what is still in its buffer can
        // only be the part of a password drawn before the failure.
        errors << "quorvane: " << error.message() << std::endl;
        return error.status();
    }
}

} // namespace menu
