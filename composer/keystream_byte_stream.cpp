#include "composer/byte_stream.h"
#include "composer/random_source.h"
#include "composer/secure_wipe.h"
#include "composer/system_random.h"

#include <sodium.h>

#include <cstring>

namespace composer {

namespace {

// A ChaCha20 keystream under a key fresh from the system's source at every
// restart: the same construction as the kernel's own generator, run in this
// process with libsodium's vectorised ChaCha20, which delivers bytes several
// times faster than reading the kernel for each of them.
class KeystreamByteStream final : public ByteStream {
public:
    KeystreamByteStream()
    {
        if (sodium_init() < 0) throw RandomSourceError("cannot initialise libsodium");
    }
    ~KeystreamByteStream() override { secure_wipe(m_key, sizeof m_key); }
    KeystreamByteStream(const KeystreamByteStream&) = delete;
    KeystreamByteStream& operator=(const KeystreamByteStream&) = delete;

    void restart() override
    {
        read_system_random(m_key, sizeof m_key);
        m_nonce = 0;
        m_keyed = true;
    }

    void read(unsigned char* out, std::size_t size) override
    {
        if (!m_keyed) restart();
        // Each read is the keystream under its own nonce: no two reads
        // under one key share a block of keystream.
        unsigned char nonce[crypto_stream_chacha20_NONCEBYTES];
        static_assert(sizeof nonce == sizeof m_nonce);
        std::memcpy(nonce, &m_nonce, sizeof nonce);
        ++m_nonce;
        crypto_stream_chacha20(out, size, nonce, m_key);
    }

private:
    unsigned char m_key[crypto_stream_chacha20_KEYBYTES] = {};
    std::uint64_t m_nonce = 0;
    bool m_keyed = false;
};

} // namespace

std::unique_ptr<ByteStream> make_system_byte_stream()
{
    return std::make_unique<KeystreamByteStream>();
}

} // namespace composer
