// libFuzzer target: whole sessions of the menu route's own wiring (the pooled
// random source composing in batches into the output buffer) from arbitrary
// input, with a recording console, a deterministic byte stream, and an
// output that fails as a full disk does past a limit (so that out-of-range
// lengths cost little). The first byte of an input sets the output
// buffer's capacity, 1 to 64 bytes, so that the texts and the passwords
// cross its edges all the time, and the limit, 1 KiB a byte of it; the
// rest is what the session reads. On
// every input it checks, against its own model of how the numbers are read:
//   - the session ends, with status 0, or 1 where the output limit was hit;
//   - every pass starts with the title, the clear and one banner;
//   - each password has the length the reads gave and its mode's alphabet;
//   - each password is the start of what drawing each value in turn writes
//     in its mode, as the byte stream starts over every pass;
//   - nothing follows the last menu prompt.
#include "app/menu_route.h"
#include "app/pass_hygiene.h"
#include "drawing_composer.h"
#include "menu/console_texts.h"
#include "menu/menu_choice.h"
#include "output/block_output_stream.h"
#include "randomness/pooled_random.h"
#include "secure/secret_memory.h"
#include "test_doubles.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <string>

namespace {

// The output buffer holds 1 to 64 bytes, and a session may write 1 KiB for
// each of them: at most about a thousand deliveries, whatever the buffer,
// and with the largest buffers 64 KiB, enough for the pooled source to
// refill its whole pool in every mode. More only costs time.
constexpr std::size_t k_most_capacity = 64;
constexpr std::size_t k_limit_per_byte = 1024;
constexpr std::size_t k_most_output = k_most_capacity * k_limit_per_byte;

[[noreturn]] void fail(const char* what)
{
    std::cerr << "property violated: " << what << '\n';
    std::abort();
}

// The reading rules, written out independently of the stream library.
class ReadModel {
public:
    explicit ReadModel(const std::string& input) : m_input(input) {}

    // The value a read delivers; false at the end of input.
    bool read(int& value)
    {
        value = 0;
        if (m_ended) return false;
        while (m_at < m_input.size() && m_input[m_at] != '\0' && std::strchr(" \t\n\v\f\r", m_input[m_at])) ++m_at;
        bool negative = false;
        if (m_at < m_input.size() && (m_input[m_at] == '+' || m_input[m_at] == '-')) {
            negative = m_input[m_at] == '-';
            ++m_at;
        }
        long long magnitude = 0;
        bool digits = false;
        for (; m_at < m_input.size() && m_input[m_at] >= '0' && m_input[m_at] <= '9'; ++m_at) {
            digits = true;
            magnitude = std::min(magnitude * 10 + (m_input[m_at] - '0'), 1LL << 40);
        }
        const long long number = negative ? -magnitude : magnitude;
        if (!digits) {
            if (m_at == m_input.size()) {
                m_ended = true;
                return false;
            }
            drop_line();
            return true;
        }
        if (m_at == m_input.size()) m_ended = true;
        if (number >= INT_MIN && number <= INT_MAX) {
            value = static_cast<int>(number);
        } else {
            value = negative ? INT_MIN : INT_MAX;
            if (!m_ended) drop_line();
        }
        return true;
    }

private:
    // Through the next end of line, or to the end of input.
    void drop_line()
    {
        while (m_at < m_input.size() && m_input[m_at] != '\n') ++m_at;
        if (m_at < m_input.size()) ++m_at;
        else m_ended = true;
    }

    const std::string& m_input;
    std::size_t m_at = 0;
    bool m_ended = false;
};

// The pooled random source of one session, made afresh for each input in
// the same place of a secret memory mapped once: a mapping for each input
// would cost more than the session (its pages are new to the system every time),
// and a source kept from one input to the next could carry state along.
class SessionRandom {
public:
    explicit SessionRandom(randomness::ByteStream& bytes)
        : m_random(*new (place().object) randomness::PooledRandom(bytes, place().storage, k_capacity))
    {
    }
    ~SessionRandom() { m_random.~PooledRandom(); }
    SessionRandom(const SessionRandom&) = delete;
    SessionRandom& operator=(const SessionRandom&) = delete;

    randomness::PooledRandom& get() { return m_random; }

private:
    static constexpr randomness::PooledRandom::Capacity k_capacity = randomness::PooledRandom::k_full_capacity;
    struct Place {
        void* object;
        unsigned char* storage;
    };
    static const Place& place()
    {
        using randomness::PooledRandom;
        constexpr std::size_t size = sizeof(PooledRandom), alignment = alignof(PooledRandom);
        static const std::size_t storage_size = PooledRandom::storage_size(k_capacity);
        static secure::SecretMemory memory(
            secure::SecretMemory::room_for(size, alignment) +
            secure::SecretMemory::room_for(storage_size, PooledRandom::k_storage_alignment));
        if (!memory.mapped()) fail("no secret memory");
        static const Place taken{memory.take(size, alignment),
                                 memory.take(storage_size, PooledRandom::k_storage_alignment)};
        return taken;
    }

    randomness::PooledRandom& m_random;
};

// What drawing each value in turn writes in each mode over a byte stream
// started afresh, as far as the output limit: every pass starts its stream
// over, so every password of a mode is the start of its mode's.
std::array<std::string, 3> drawn_in_each_mode()
{
    std::array<std::string, 3> drawn;
    testing_support::DeterministicBytes bytes;
    testing_support::OwnedRandom owned_random(bytes);
    randomness::PooledRandom* const random = &owned_random.random;
    for (int choice = 1; choice <= 3; ++choice) {
        std::stringbuf out;
        random->start_pass();
        testing_support::PooledDraws draws(*random);
        testing_support::compose_drawing_each(*menu::mode_for_choice(choice), k_most_output, draws, out);
        random->end_pass();
        drawn[choice - 1] = out.str();
    }
    return drawn;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::array<std::string, 3> drawn = drawn_in_each_mode();
    static const menu::ConsoleTexts& texts = menu::gbk_texts();
    static const std::string screen = "<title><clear>" + texts.banner + "\n" + texts.update_heading + "\n" +
                                      texts.update_note + "\n\n" + texts.menu_prompt;
    static const std::string asks = texts.length_prompt + texts.result_caption;
    static const std::string after = "\n<pause>";
    static const std::string digits(testing_support::k_digits), letters(testing_support::k_letters);
    static const std::string mixed = digits + letters;

    const std::size_t capacity = size > 0 ? 1 + data[0] % k_most_capacity : k_most_capacity;
    const std::string input = size > 0 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();
    std::istringstream in(input);
    const std::size_t output_limit = capacity * k_limit_per_byte;
    // One sink for every input, emptied each time: it keeps its storage, as
    // a new one's growing to the limit took fresh pages every time.
    static testing_support::StringSink sink;
    sink.start_over(output_limit);
    testing_support::OwnedStream owned_out(sink, capacity);
    output::BlockOutputStream& out = owned_out.stream;
    std::ostringstream errors;
    testing_support::RecordingConsole console(out);
    testing_support::DeterministicBytes bytes;
    SessionRandom random(bytes);
    app::SystemPassHygiene hygiene;

    const int status = failure::exit_code(app::run_menu_route(in, out, errors, console, random.get(), texts, hygiene));
    out.flush();
    const std::string& t = sink.written;
    if (status != 0 && status != 1) fail("status other than 0 or 1");
    if (status == 1 && t.size() + capacity <= output_limit) fail("write error without reaching the output limit");

    // Where the output limit was hit, the transcript may end anywhere, even
    // in the middle of a text or just after a password: only there may what
    // is expected next be missing, and only its end.
    std::size_t at = 0;
    enum class Next { follows, cut_short, differs };
    const auto next_is = [&](const std::string& text) {
        if (t.compare(at, text.size(), text) == 0) return Next::follows;
        const std::size_t left = t.size() - at;
        if (status == 1 && left < text.size() && t.compare(at, left, text, 0, left) == 0) return Next::cut_short;
        return Next::differs;
    };
    ReadModel model(input);
    for (;;) {
        switch (next_is(screen)) {
        case Next::follows: break;
        case Next::cut_short: return 0;
        case Next::differs: fail("a pass does not start with title, clear and banner");
        }
        at += screen.size();
        int choice = 0;
        if (!model.read(choice) || choice < 1 || choice > 3) {
            if (at != t.size()) fail("something after the last menu prompt");
            if (status != 0) fail("the menu was left with a non-zero status");
            return 0;
        }
        int length = 0;
        model.read(length);
        switch (next_is(asks)) {
        case Next::follows: break;
        case Next::cut_short: return 0;
        case Next::differs: fail("no length prompt and caption");
        }
        at += asks.size();
        const std::string& alphabet = choice == 1 ? digits : choice == 2 ? letters : mixed;
        // One scan for the whole run, not a search of the alphabet for each
        // character. A NUL ends the run as any other character outside it.
        const std::size_t written = std::strspn(t.c_str() + at, alphabet.c_str());
        const std::size_t expected = length > 0 ? static_cast<std::size_t>(length) : 0;
        if (t.compare(at, written, drawn[choice - 1], 0, written) != 0) {
            fail("password other than drawing each value in turn writes");
        }
        if (status == 1 && at + written == t.size() && written <= expected) return 0;
        if (written < expected) fail("password shorter than the length read");
        if (written > expected) fail("password longer than the length read");
        at += written;
        switch (next_is(after)) {
        case Next::follows: break;
        case Next::cut_short: return 0;
        case Next::differs: fail("no end of line and pause after the password");
        }
        at += after.size();
    }
}
