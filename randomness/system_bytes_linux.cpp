#include "randomness/byte_stream.h"
#include "randomness/random_source.h"
#include "secure/wipe.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <sys/random.h>

namespace randomness {

namespace {

// The kernel's secure source. getrandom never blocks once the kernel's pool
// is initialised, and may return fewer bytes than asked for large requests.
void read_kernel_random(unsigned char* out, std::size_t size)
{
    while (size > 0) {
        const ssize_t got = getrandom(out, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw RandomSourceError("cannot read the system's random source: " +
                                    std::system_category().message(errno));
        }
        out += got;
        size -= static_cast<std::size_t>(got);
    }
}

// A ChaCha20 keystream under a key fresh from the kernel at the start of
// every pass: the construction of the kernel's own generator, run in this
// process by OpenSSL's vectorised ChaCha20, which delivers bytes many times
// faster than asking the kernel for each of them.
class KeystreamByteStream final : public ByteStream {
public:
    KeystreamByteStream()
    {
        // The cipher is all the program needs of OpenSSL: no configuration
        // file is read, so none can load other code into the process.
        if (OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr) == 1) m_cipher = EVP_CIPHER_CTX_new();
    }
    // EVP_CIPHER_CTX_free cleanses the key schedule it holds.
    ~KeystreamByteStream() override { EVP_CIPHER_CTX_free(m_cipher); }
    KeystreamByteStream(const KeystreamByteStream&) = delete;
    KeystreamByteStream& operator=(const KeystreamByteStream&) = delete;

    void start_pass() override
    {
        if (m_cipher == nullptr) throw RandomSourceError("cannot set up OpenSSL's ChaCha20");
        unsigned char key[32];
        read_kernel_random(key, sizeof key);
        // Counter and nonce start at zero: a key serves one stream only.
        const unsigned char counter_and_nonce[16] = {};
        const int ok = EVP_EncryptInit_ex(m_cipher, EVP_chacha20(), nullptr, key, counter_and_nonce);
        secure::wipe(key, sizeof key);
        if (ok != 1) throw RandomSourceError("cannot key the ChaCha20 keystream");
        m_keyed = true;
    }

    void end_pass() override
    {
        // Cleanses the key schedule.
        if (m_cipher != nullptr) EVP_CIPHER_CTX_reset(m_cipher);
        m_keyed = false;
    }

    void read(unsigned char* out, std::size_t size) override
    {
        if (!m_keyed) start_pass();
        // The keystream is the cipher applied to zeros; the context carries
        // the block counter from one read to the next.
        std::memset(out, 0, size);
        while (size > 0) {
            const int chunk = static_cast<int>(std::min<std::size_t>(size, std::numeric_limits<int>::max() / 2));
            int written = 0;
            if (EVP_EncryptUpdate(m_cipher, out, &written, out, chunk) != 1 || written != chunk) {
                throw RandomSourceError("the ChaCha20 keystream failed");
            }
            out += chunk;
            size -= static_cast<std::size_t>(chunk);
        }
    }

private:
    EVP_CIPHER_CTX* m_cipher = nullptr;
    bool m_keyed = false;
};

} // namespace

std::unique_ptr<ByteStream> make_system_byte_stream()
{
    return std::make_unique<KeystreamByteStream>();
}

} // namespace randomness
