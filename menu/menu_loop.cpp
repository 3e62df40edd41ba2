#include "menu/menu_loop.h"

#include "composer/composer.h"
#include "menu/integer_reader.h"
#include "menu/standard_output.h"

#include <locale>
#include <optional>

namespace menu {

namespace {

// Makes every failed write on the stream throw at once, so that nothing
// more is drawn or written after output was lost; restores the stream's
// own setting on the way out.
class ThrowOnBadStream {
public:
    explicit ThrowOnBadStream(std::ostream& out) : m_out(out), m_saved(out.exceptions())
    {
        out.exceptions(std::ios::badbit);
    }
    ~ThrowOnBadStream()
    {
        m_out.clear(m_out.rdstate() & ~std::ios::badbit);
        m_out.exceptions(m_saved);
    }
    ThrowOnBadStream(const ThrowOnBadStream&) = delete;
    ThrowOnBadStream& operator=(const ThrowOnBadStream&) = delete;

private:
    std::ostream& m_out;
    std::ios::iostate m_saved;
};

// One pass; returns false when the menu was left.
bool run_pass(std::istream& in, std::ostream& out, Console& console, composer::RandomSource& random,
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
        choice.outcome == IntegerRead::Outcome::end_of_input ? std::nullopt : composer::mode_for_choice(choice.value);
    if (!mode) {
        random.discard();
        return false;
    }
    random.reseed();

    out << texts.length_prompt << std::flush;
    const int length = read_integer(in).value;
    out << texts.result_caption;
    composer::compose(*mode, length, random, out);
    out << std::endl;
    // The password is complete: nothing it was drawn from stays in memory
    // while it is on the screen.
    random.discard();
    console.pause();
    return true;
}

} // namespace

int run_menu(std::istream& in, std::ostream& out, std::ostream& errors, Console& console,
             composer::RandomSource& random, const ConsoleTexts& texts)
{
    in.imbue(std::locale::classic());
    ThrowOnBadStream throw_on_bad(out);
    try {
        while (run_pass(in, out, console, random, texts)) {
        }
        return 0;
    } catch (const composer::RandomSourceError& error) {
        // What was written before the failure still reaches the output.
        out.exceptions(std::ios::goodbit);
        out.flush();
        errors << "quorvane: " << error.what() << std::endl;
        return 2;
    } catch (const WriteError& error) {
        errors << "quorvane: " << error.what() << std::endl;
        return 1;
    } catch (const std::ios::failure&) {
        errors << "quorvane: write error: output stream failed" << std::endl;
        return 1;
    }
}

} // namespace menu
