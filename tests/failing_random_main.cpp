// The program with a random source that fails on request, for the tests of
// the built binary (never installed). QUORVANE_TEST_RANDOM_FAILS says when:
//   "start"   the start of the first pass fails;
//   "refill"  the third read of random bytes fails: the first pass's first
//             read and refill succeed, a later refill of a long password
//             fails;
//   "late-refill"  the twentieth read fails, once the pool's refills have
//             grown to their full size: a long password has filled several
//             whole output buffers by then;
//   "mistake" the stream asks the secret memory for more than its room, a
//             mistake of the program's own, before anything is written.
#include "app/start.h"
#include "failure/failure.h"
#include "randomness/byte_stream.h"

#include <cstdlib>
#include <string>

namespace {

class FailingByteStream : public randomness::ByteStream {
public:
    FailingByteStream(randomness::ByteStream& system, std::string when) : m_system(system), m_when(std::move(when)) {}

    void start_pass() override
    {
        if (m_when == "start") throw failure::RandomSourceError("injected failure at the start of a pass");
        m_system.start_pass();
    }
    void end_pass() override { m_system.end_pass(); }
    void read(unsigned char* out, std::size_t size) override
    {
        ++m_reads;
        if ((m_when == "refill" && m_reads == 3) || (m_when == "late-refill" && m_reads == 20)) {
            throw failure::RandomSourceError("injected failure at a refill");
        }
        m_system.read(out, size);
    }

private:
    randomness::ByteStream& m_system;
    std::string m_when;
    int m_reads = 0;
};

} // namespace

int main(int argc, char** argv)
{
    // The failing stream with room of its own in the secret memory: it must
    // outlive the pooled source made there after it.
    static constexpr app::ByteStreamLayer failing{
        4096, [](randomness::ByteStream& system, secure::SecretMemory& secrets) -> randomness::ByteStream& {
            const char* when = std::getenv("QUORVANE_TEST_RANDOM_FAILS");
            if (when != nullptr && std::string(when) == "mistake") secrets.take(std::size_t{1} << 30, 1);
            return secrets.make<FailingByteStream>(system, when ? when : "");
        }};
    return app::start_program(argc, argv, &failing);
}
