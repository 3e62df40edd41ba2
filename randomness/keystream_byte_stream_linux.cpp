#include "randomness/keystream_byte_stream_linux.h"

#include "failure/failure.h"
#include "secure/wipe.h"

#include <sodium.h>

#include <cstring>

namespace randomness {

KeystreamByteStream::~KeystreamByteStream()
{
    end_pass();
}

void KeystreamByteStream::start_pass()
{
    end_pass();
    m_read_kernel(m_key, sizeof m_key);
    // Only once the kernel has delivered: sodium_init probes the kernel's
    // source itself and aborts where it finds none, whereas a failed read
    // above has already stopped the program with its own message. It picks
    // the fastest ChaCha20 this processor runs; later calls return at once.
    if (sodium_init() < 0) {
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
    if (crypto_stream_chacha20_xor_ic(out, out, size, nonce, m_block, m_key) != 0) {
        throw failure::RandomSourceError("the ChaCha20 keystream failed");
    }
    m_block += (size + 63) / 64;
}

} // namespace randomness
