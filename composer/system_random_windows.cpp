/*
 * Fills a buffer of any size with random bytes from BCryptGenRandom, chunk by chunk, and throws at
 * the first status that is not a success.
 */
#include "composer/system_random.h"

#include "composer/random_source.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace composer {

void read_system_random(unsigned char* out, std::size_t size)
{
    while (size > 0) {
        // ULONG has 32 bits on Windows, so a larger size_t would be cut short; 3 GiB takes three
        // calls.
        const ULONG chunk = static_cast<ULONG>(std::min<std::size_t>(size, 1u << 30));
        // The system's preferred generator: no algorithm handle to open.
        const NTSTATUS status = BCryptGenRandom(nullptr, out, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        if (!BCRYPT_SUCCESS(status)) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(status));
            throw RandomSourceError(std::string("cannot read the system's random source: BCryptGenRandom failed with ") +
                                    code);
        }
        out += chunk;
        size -= chunk;
    }
}

} // namespace composer
