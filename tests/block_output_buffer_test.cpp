#include "output/block_output_buffer.h"
#include "test_doubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// A flush writes the buffer out and wipes all of its storage, since it held
// password characters.
TEST(OutputBuffer, FlushWipesTheWholeStorage)
{
    testing_support::StringSink sink;
    testing_support::OwnedBuffer owned_buffer(sink, 64);
    output::BlockOutputBuffer& buffer = owned_buffer.buffer;
    const std::string password(100, 'x');
    buffer.write(password);
    buffer.flush();
    EXPECT_EQ(sink.written, password);
    EXPECT_EQ(sink.deliveries, (std::vector<std::size_t>{64, 36}));
    const auto [begin, end] = buffer.free_space();
    ASSERT_EQ(end - begin, 64) << "a flush leaves the whole storage free";
    EXPECT_EQ(std::count(begin, end, '\0'), 64) << "password characters left in the buffer";
}

// A sink that writes all but the last bytes of its first delivery and hands
// them back, as the Windows console's sink does with a character cut at the
// buffer's end: they are written with the next delivery, in order.
class HoldingBackSink : public output::Sink {
public:
    std::size_t deliver(const char* data, std::size_t size) override
    {
        const std::size_t held = std::min(m_hold, size);
        m_hold = 0;
        written.append(data, size - held);
        return held;
    }
    std::string written;

private:
    std::size_t m_hold = 2;
};

TEST(OutputBuffer, BytesTheSinkHandsBackComeFirstInTheNextDelivery)
{
    HoldingBackSink sink;
    testing_support::OwnedBuffer owned_buffer(sink, 8);
    output::BlockOutputBuffer& buffer = owned_buffer.buffer;
    const std::string text = "abcdefghijk";
    buffer.write(text);
    buffer.flush();
    EXPECT_EQ(sink.written, text);
}

} // namespace
