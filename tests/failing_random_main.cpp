// The program with a random source that fails on request, for the tests of
// the built binary (never installed). QUORVANE_TEST_RANDOM_FAILS says when:
//   "reseed"  the first reseed fails;
//   "refill"  the third read of random bytes fails: the first reseed and the
//             first refill succeed, a later refill of a long password fails.
#include "composer/byte_stream.h"
#include "composer/random_source.h"
#include "menu/program.h"
#include "menu/standard_descriptors.h"

#include <cstdlib>
#include <string>

namespace {

class FailingByteStream : public composer::ByteStream {
public:
    FailingByteStream(composer::ByteStream& system, std::string when) : m_system(system), m_when(std::move(when)) {}

    void restart() override
    {
        if (m_when == "reseed") throw composer::RandomSourceError("injected failure at the reseed");
        m_system.restart();
    }
    void read(unsigned char* out, std::size_t size) override
    {
        if (m_when == "refill" && ++m_reads == 3) throw composer::RandomSourceError("injected failure at a refill");
        m_system.read(out, size);
    }

private:
    composer::ByteStream& m_system;
    std::string m_when;
    int m_reads = 0;
};

} // namespace

int main()
{
    menu::hold_standard_descriptors();
    const char* when = std::getenv("QUORVANE_TEST_RANDOM_FAILS");
    const auto system = composer::make_system_byte_stream();
    FailingByteStream failing(*system, when ? when : "");
    return menu::run_program(failing);
}
