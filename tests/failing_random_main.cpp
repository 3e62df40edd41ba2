// The program with a random source that fails on request, for the tests of
// the built binary (never installed). QUORVANE_TEST_RANDOM_FAILS says when:
//   "start"   the start of the first pass fails;
//   "refill"  the third read of random bytes fails: the first pass's first
//             read and refill succeed, a later refill of a long password
//             fails.
#include "app/program.h"
#include "app/session.h"
#include "platform/out_of_memory.h"
#include "platform/process_protection.h"
#include "platform/standard_descriptors.h"
#include "randomness/byte_stream.h"
#include "randomness/random_source.h"

#include <cstdlib>
#include <string>

namespace {

class FailingByteStream : public randomness::ByteStream {
public:
    FailingByteStream(randomness::ByteStream& system, std::string when) : m_system(system), m_when(std::move(when)) {}

    void start_pass() override
    {
        if (m_when == "start") throw randomness::RandomSourceError("injected failure at the start of a pass");
        m_system.start_pass();
    }
    void end_pass() override { m_system.end_pass(); }
    void read(unsigned char* out, std::size_t size) override
    {
        if (m_when == "refill" && ++m_reads == 3) throw randomness::RandomSourceError("injected failure at a refill");
        m_system.read(out, size);
    }

private:
    randomness::ByteStream& m_system;
    std::string m_when;
    int m_reads = 0;
};

} // namespace

int main()
{
    platform::protect_process();
    platform::end_for_lack_of_memory_on_failed_allocation();
    platform::hold_standard_descriptors();
    const char* when = std::getenv("QUORVANE_TEST_RANDOM_FAILS");
    // The failing stream in the secret memory too, with room of its own: it
    // must outlive the pooled source made there after it.
    secure::SecretMemory secrets(app::secret_memory_size() + 4096);
    if (!secrets.mapped()) platform::end_for_lack_of_memory();
    randomness::ByteStream& system = randomness::make_system_byte_stream(secrets);
    auto& failing = secrets.make<FailingByteStream>(system, when ? when : "");
    return app::run_program(failing, secrets);
}
