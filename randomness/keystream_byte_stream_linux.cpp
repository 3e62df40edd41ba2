#include "randomness/keystream_byte_stream_linux.h"

#include "failure/failure.h"
#include "secure/wipe.h"

#include <sodium.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace randomness {

namespace {

// libsodium's own random draws (the canary it makes at set-up) go through
// the key's kernel read too, so that a failing source ends the program with
// its own status and message rather than an abort inside libsodium. The
// draw is called from C, inside libsodium, so it may neither throw nor
// exit: it keeps the failure for start_pass to report once sodium_init has
// returned.
KernelRead g_draw_read = nullptr;
std::optional<std::string> g_draw_failure;

void draw_through_the_kernel(void* const out, const std::size_t size)
{
    try {
        g_draw_read(static_cast<unsigned char*>(out), size);
    } catch (const failure::RandomSourceError& error) {
        std::memset(out, 0, size);
        if (!g_draw_failure) g_draw_failure = error.what();
    }
}

std::uint32_t random_word()
{
    std::uint32_t word = 0;
    draw_through_the_kernel(&word, sizeof word);
    return word;
}

const char* implementation_name()
{
    return "quorvane";
}

// libsodium's ChaCha20 leaves its working state, the key's words among it,
// in the stack below its caller's frame (its vectorised forms keep several
// blocks' state there, and touch more than they reserve). Called right
// after it, from the same frame, this function's array lies where that
// state did, a page of it reaching past all of it, and its wipe overwrites
// it: the pages are already touched, so it costs no fault.
[[gnu::noinline]] void wipe_the_stack_below()
{
    unsigned char below[4096];
    secure::wipe(below, sizeof below);
}

randombytes_implementation g_draws = {implementation_name,     random_word, nullptr, nullptr,
                                      draw_through_the_kernel, nullptr};

} // namespace

KeystreamByteStream::~KeystreamByteStream()
{
    end_pass();
}

void KeystreamByteStream::start_pass()
{
    end_pass();
    // The key in a call of its own, straight into this object.
    m_read_kernel(m_key, sizeof m_key);
    // Before sodium_init's first run, which draws with whatever
    // implementation is set; it picks the fastest ChaCha20 this processor
    // runs, and later calls return at once.
    g_draw_read = m_read_kernel;
    randombytes_set_implementation(&g_draws);
    const int set_up = sodium_init();
    if (g_draw_failure) {
        const std::string message = *g_draw_failure;
        g_draw_failure.reset();
        end_pass();
        throw failure::RandomSourceError(message);
    }
    if (set_up < 0) {
        end_pass();
        throw failure::RandomSourceError("cannot set up libsodium");
    }
    m_keyed = true;
}

void KeystreamByteStream::end_pass()
{
    secure::wipe(m_key, sizeof m_key);
    m_block = 0;
    m_keyed = false;
}

void KeystreamByteStream::read(unsigned char* out, std::size_t size)
{
    if (!m_keyed) throw failure::ProgramMistake("random bytes read outside a pass");
    // A key serves one stream, so the nonce stays zero; the 64-bit block
    // counter never wraps. The keystream is the cipher applied to zeros.
    static constexpr unsigned char nonce[crypto_stream_chacha20_NONCEBYTES] = {};
    std::memset(out, 0, size);
    const int failed = crypto_stream_chacha20_xor_ic(out, out, size, nonce, m_block, m_key);
    wipe_the_stack_below();
    if (failed != 0) throw failure::RandomSourceError("the ChaCha20 keystream failed");
    m_block += (size + 63) / 64;
}

} // namespace randomness
