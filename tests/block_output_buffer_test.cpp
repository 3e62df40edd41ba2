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
    output::BlockOutputBuffer buffer(sink, 64);
    const std::string password(100, 'x');
    buffer.sputn(password.data(), static_cast<std::streamsize>(password.size()));
    buffer.pubsync();
    EXPECT_EQ(sink.written, password);
    EXPECT_EQ(sink.deliveries, (std::vector<std::size_t>{64, 36}));
    const auto [begin, end] = buffer.free_space();
    ASSERT_EQ(end - begin, 64) << "a flush leaves the whole storage free";
    EXPECT_EQ(std::count(begin, end, '\0'), 64) << "password characters left in the buffer";
}

} // namespace
