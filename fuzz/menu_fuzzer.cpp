// libFuzzer target: whole sessions of the program's own wiring (the pooled
// random source composing in batches into the output buffer) from arbitrary
// input, with a recording console, a deterministic byte stream, and an
// output that fails as a full disk does past a few MiB (so that
// out-of-range lengths do not stall the fuzzer). On every input it checks,
// against its own model of how the numbers are read:
//   - the session ends, with status 0, or 1 where the output limit was hit;
//   - every pass starts with the title, the clear and one banner;
//   - each password has the length the reads gave and its mode's alphabet;
//   - nothing follows the last menu prompt.
#include "app/session.h"
#include "composer/characters.h"
#include "menu/console_texts.h"
#include "output/block_output_buffer.h"
#include "test_doubles.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t k_output_limit = 4 << 20;
constexpr std::size_t k_buffer_capacity = 64 * 1024;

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::istringstream in(input);
    testing_support::StringSink sink(k_output_limit);
    output::BlockOutputBuffer buffer(sink, k_buffer_capacity);
    std::ostream out(&buffer);
    std::ostringstream errors;
    testing_support::RecordingConsole console(out);
    testing_support::DeterministicBytes bytes;
    secure::SecretMemory secrets(app::secret_memory_size());
    const menu::ConsoleTexts& texts = menu::gbk_texts();

    const int status = app::run_session(in, out, buffer, errors, console, bytes, secrets, texts);
    out.flush();
    const std::string& t = sink.written;
    if (status != 0 && status != 1) fail("status other than 0 or 1");
    if (status == 1 && t.size() + k_buffer_capacity <= k_output_limit) {
        fail("write error without reaching the output limit");
    }

    const std::string screen = "<title><clear>" + texts.banner + "\n" + texts.update_heading + "\n" +
                               texts.update_note + "\n\n" + texts.menu_prompt;
    const std::string asks = texts.length_prompt + texts.result_caption;
    ReadModel model(input);
    std::size_t at = 0;
    for (;;) {
        if (t.compare(at, screen.size(), screen) != 0) {
            if (status == 1) return 0; // cut short by the limit
            fail("a pass does not start with title, clear and banner");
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
        if (t.compare(at, asks.size(), asks) != 0) fail("no length prompt and caption");
        at += asks.size();
        const std::string digits(composer::k_digits), letters(composer::k_letters);
        const std::string alphabet = choice == 1 ? digits : choice == 2 ? letters : digits + letters;
        const std::size_t end = t.find_first_not_of(alphabet, at);
        const std::size_t written = (end == std::string::npos ? t.size() : end) - at;
        const std::size_t expected = length > 0 ? static_cast<std::size_t>(length) : 0;
        if (end == std::string::npos || written < expected) {
            if (status == 1 && written < expected) return 0; // cut short by the limit
            fail("password shorter than the length read");
        }
        if (written != expected) fail("password longer than the length read");
        at += written;
        const std::string after = "\n<pause>";
        if (t.compare(at, after.size(), after) != 0) fail("no end of line and pause after the password");
        at += after.size();
    }
}
