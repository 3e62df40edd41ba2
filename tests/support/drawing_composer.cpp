#include "drawing_composer.h"

#include "failure/failure.h"

#include <string>
#include <system_error>

namespace testing_support {

using composer::k_characters;
using composer::k_letters_at;
using composer::Mode;

void compose_drawing_each(Mode mode, std::size_t count, RandomSource& random, std::streambuf& out)
{
    auto put = [&out](char c) {
        if (std::char_traits<char>::eq_int_type(out.sputc(c), std::char_traits<char>::eof())) {
            throw failure::WriteError(std::make_error_code(std::errc::io_error));
        }
    };
    std::size_t written = 0;
    switch (mode) {
    case Mode::digits:
        for (; written < count; ++written) put(k_characters[random.draw_below(Bound::digit)]);
        break;
    case Mode::letters:
        while (written < count) {
            const std::uint32_t letter = random.draw_below(Bound::letter);
            if (letter == 0) continue;
            put(k_characters[k_letters_at + letter]);
            ++written;
        }
        break;
    case Mode::mixed:
        while (written < count) {
            if (random.draw_below(Bound::coin) == 0) {
                put(k_characters[random.draw_below(Bound::digit)]);
            } else {
                const std::uint32_t letter = random.draw_below(Bound::letter);
                if (letter == 0) continue; // the same position, with a new coin
                put(k_characters[k_letters_at + letter]);
            }
            ++written;
        }
        break;
    }
}

} // namespace testing_support
