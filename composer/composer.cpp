#include "composer/composer.h"

#include "composer/pooled_random.h"

#include <string>

namespace composer {

std::optional<Mode> mode_for_choice(int choice)
{
    switch (choice) {
    case 1: return Mode::digits;
    case 2: return Mode::letters;
    case 3: return Mode::mixed;
    default: return std::nullopt;
    }
}

char letter_for_draw(std::uint32_t draw)
{
    return static_cast<char>(draw <= 26 ? 'a' + (draw - 1) : 'A' + (draw - 27));
}

namespace {

// Writes through the stream buffer: the character path costs a compare and
// a store, without a sentry per character.
class StreamSink {
public:
    explicit StreamSink(std::ostream& out) : m_buffer(out.rdbuf()) {}
    bool put(char c)
    {
        return m_buffer != nullptr && !std::char_traits<char>::eq_int_type(m_buffer->sputc(c), std::char_traits<char>::eof());
    }

private:
    std::streambuf* m_buffer;
};

// Source is RandomSource, or a final class whose draws the compiler can
// inline; both make the same draws in the same order.
template <class Source>
bool compose_with(Source& random, Mode mode, int length, StreamSink& sink)
{
    auto draw_digit = [&] { return static_cast<char>('0' + random.draw_below(10)); };
    int written = 0;
    switch (mode) {
    case Mode::digits:
        for (; written < length; ++written) {
            if (!sink.put(draw_digit())) return false;
        }
        break;
    case Mode::letters:
        while (written < length) {
            const std::uint32_t draw = random.draw_below(53);
            if (draw == 0) continue;
            if (!sink.put(letter_for_draw(draw))) return false;
            ++written;
        }
        break;
    case Mode::mixed:
        while (written < length) {
            char c;
            if (random.draw_below(2) == 0) {
                c = draw_digit();
            } else {
                const std::uint32_t draw = random.draw_below(53);
                if (draw == 0) continue;
                c = letter_for_draw(draw);
            }
            if (!sink.put(c)) return false;
            ++written;
        }
        break;
    }
    return true;
}

} // namespace

void compose(Mode mode, int length, RandomSource& random, std::ostream& out)
{
    StreamSink sink(out);
    bool ok;
    if (auto* pooled = dynamic_cast<PooledRandom*>(&random)) {
        ok = compose_with(*pooled, mode, length, sink);
    } else {
        ok = compose_with(random, mode, length, sink);
    }
    if (!ok) out.setstate(std::ios::badbit);
}

} // namespace composer
