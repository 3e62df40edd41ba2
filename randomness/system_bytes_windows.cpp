#include "failure/failure.h"
#include "randomness/byte_stream.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace randomness {

namespace {

// The system's preferred generator, read directly: every byte is fresh from
// it, so there is no key to make at the start of a pass or to forget at its
// end. Reads keep to passes all the same, as on every platform.
class SystemByteStream final : public ByteStream {
public:
    void start_pass() override { m_in_pass = true; }
    void end_pass() override { m_in_pass = false; }

    void read(unsigned char* out, std::size_t size) override
    {
        if (!m_in_pass) throw failure::ProgramMistake("random bytes read outside a pass");
        while (size > 0) {
            const ULONG chunk = static_cast<ULONG>(std::min<std::size_t>(size, 1u << 30));
            const NTSTATUS status = BCryptGenRandom(nullptr, out, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
            if (!BCRYPT_SUCCESS(status)) {
                // An NTSTATUS, which the system's error texts do not cover.
                char code[16];
                std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(status));
                throw failure::RandomSourceError(
                    std::string("cannot read the system's random source: BCryptGenRandom failed with ") + code);
            }
            out += chunk;
            size -= chunk;
        }
    }

private:
    bool m_in_pass = false;
};

} // namespace

ByteStream& make_system_byte_stream(secure::SecretMemory& secrets)
{
    return secrets.make<SystemByteStream>();
}

std::size_t system_byte_stream_room()
{
    return secure::SecretMemory::room_for(sizeof(SystemByteStream), alignof(SystemByteStream));
}

} // namespace randomness
