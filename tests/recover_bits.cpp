// Turns one password of the program's output into unbiased random bits, as
// bytes, for the statistical batteries (tests/battery.py).
//
// Usage: quorvane_recover_bits MODE LENGTH
//   Standard input starts at the password's first character: exactly LENGTH
//   characters of mode MODE's alphabet (1 digits, 2 letters, 3 both) and an
//   end of line must follow, or the tool fails with status 1. What comes
//   after the end of line is read and dropped, so the program writing it
//   ends normally. Standard error gets one line:
//     characters C bits B bytes-written W reader-closed yes|no
//
// Which characters give bits, and why those bits are unbiased: in a correct
// build every character of a mode is drawn independently, uniformly from
// its alphabet (in the mixed mode, uniformly among the digits once a digit
// is chosen, and among the letters once a letter is). A digit below 8 is
// then uniform over 0..7 and independent of all else, so its three bits are
// three fair, independent bits; a letter whose position in a..zA..Z
// (a = 0 ... F = 31) is below 32 is uniform over 0..31, so its five bits
// are too. Whether a character gives bits depends only on which subset it
// falls in, never on its value within it, and the mixed mode's choice
// between digit and letter (not a fair coin) gives no bits at all: the
// stream is a sequence of independent fair bits, so any departure a battery
// finds is the program's.
//
// When the reader of standard output closes it early (a battery that has
// what it needs), the tool stops writing but still checks the whole
// password.

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Recovery {
    std::uint8_t bits = 0;  // how many bits the character gives
    std::uint8_t value = 0; // those bits
    bool allowed = false;   // the character belongs to the mode's alphabet
};

std::array<Recovery, 256> recovery_table(int mode)
{
    std::array<Recovery, 256> table{};
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (mode == 1 || mode == 3) {
        for (int digit = 0; digit < 10; ++digit) {
            Recovery& entry = table[static_cast<unsigned char>('0' + digit)];
            entry.allowed = true;
            if (digit < 8) entry = {3, static_cast<std::uint8_t>(digit), true};
        }
    }
    if (mode == 2 || mode == 3) {
        for (std::size_t position = 0; position < letters.size(); ++position) {
            Recovery& entry = table[static_cast<unsigned char>(letters[position])];
            entry.allowed = true;
            if (position < 32) entry = {5, static_cast<std::uint8_t>(position), true};
        }
    }
    return table;
}

// Collects bits from the top of each byte down and writes whole bytes.
class BitWriter {
public:
    BitWriter() { m_bytes.reserve(k_chunk); }

    void put(unsigned bits, unsigned value)
    {
        m_word = (m_word << bits) | value;
        m_pending += bits;
        total_bits += bits;
        if (m_pending >= 8) {
            m_pending -= 8;
            m_bytes.push_back(static_cast<unsigned char>(m_word >> m_pending));
            if (m_bytes.size() == k_chunk) flush();
        }
    }

    // Writes the whole bytes collected; a partial last byte is dropped.
    void flush()
    {
        if (!reader_closed && !m_bytes.empty()) {
            const std::size_t written = std::fwrite(m_bytes.data(), 1, m_bytes.size(), stdout);
            bytes_written += written;
            if (written != m_bytes.size() || std::fflush(stdout) != 0) {
                if (errno != EPIPE) {
                    std::perror("quorvane_recover_bits: write");
                    std::exit(1);
                }
                reader_closed = true;
            }
        }
        m_bytes.clear();
    }

    std::uint64_t total_bits = 0;
    std::uint64_t bytes_written = 0;
    bool reader_closed = false;

private:
    static constexpr std::size_t k_chunk = 1 << 16;
    std::uint64_t m_word = 0;
    unsigned m_pending = 0;
    std::vector<unsigned char> m_bytes;
};

[[noreturn]] void fail(const char* message)
{
    std::fprintf(stderr, "quorvane_recover_bits: %s\n", message);
    std::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) fail("usage: quorvane_recover_bits MODE LENGTH");
    const int mode = std::atoi(argv[1]);
    const long long length = std::atoll(argv[2]);
    if (mode < 1 || mode > 3 || length < 0) fail("usage: quorvane_recover_bits MODE LENGTH");
    // A closed reader shows as EPIPE from the write, not as a signal.
    std::signal(SIGPIPE, SIG_IGN);

    const std::array<Recovery, 256> table = recovery_table(mode);
    BitWriter out;
    std::vector<unsigned char> chunk(1 << 20);
    long long characters = 0;
    bool line_ended = false;
    for (;;) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), stdin);
        if (got == 0) break;
        std::size_t at = 0;
        for (; at < got && characters < length; ++at, ++characters) {
            const Recovery& entry = table[chunk[at]];
            if (!entry.allowed) fail("a character outside the mode's alphabet");
            if (entry.bits != 0) out.put(entry.bits, entry.value);
        }
        if (characters == length && !line_ended && at < got) {
            if (chunk[at] != '\n') fail("the password is longer than its length");
            line_ended = true;
        }
    }
    if (std::ferror(stdin)) fail("read error");
    if (!line_ended) fail("the input ended before the password and its end of line");
    out.flush();
    std::fprintf(stderr, "characters %lld bits %llu bytes-written %llu reader-closed %s\n", characters,
                 static_cast<unsigned long long>(out.total_bits), static_cast<unsigned long long>(out.bytes_written),
                 out.reader_closed ? "yes" : "no");
    return 0;
}
