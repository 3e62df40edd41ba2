#include "failure/failure.h"
#include "randomness/keystream_byte_stream_linux.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

using randomness::KeystreamByteStream;
using Bytes = std::vector<unsigned char>;

// The kernel, scripted: read n (from 0) gives 32 bytes that tell it apart,
// or fails when told to.
int g_kernel_reads = 0;
bool g_kernel_fails = false;

Bytes kernel_key(int read)
{
    Bytes key(32);
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<unsigned char>(0xa0 + read * 32 + i);
    return key;
}

void scripted_kernel(unsigned char* out, std::size_t size)
{
    if (g_kernel_fails) throw failure::RandomSourceError("scripted failure");
    if (size != 32) {
        // libsodium's own draw at its set-up, once in a process, which goes
        // through the same read: not a key.
        std::memset(out, 0x5a, size);
        return;
    }
    const Bytes key = kernel_key(g_kernel_reads++);
    std::memcpy(out, key.data(), size);
}

// ChaCha20 with a zero nonce under key, from the start: what the stream
// must give for a pass keyed with it.
Bytes chacha20(const Bytes& key, std::size_t size)
{
    Bytes out(size);
    const unsigned char nonce[crypto_stream_chacha20_NONCEBYTES] = {};
    crypto_stream_chacha20(out.data(), out.size(), nonce, key.data());
    return out;
}

Bytes read(KeystreamByteStream& stream, std::size_t size)
{
    Bytes out(size);
    stream.read(out.data(), out.size());
    return out;
}

class KeystreamByteStreamTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_kernel_reads = 0;
        g_kernel_fails = false;
    }
};

// Each read continues the stream at the next whole block: the rest of a
// block a read ends inside is never handed out.
TEST_F(KeystreamByteStreamTest, ReadsContinueTheStreamAtTheNextBlock)
{
    struct Row {
        const char* name;
        std::vector<std::size_t> sizes;
        std::vector<std::size_t> offsets;
    };
    const Row rows[] = {
        {"whole blocks", {64, 64, 128}, {0, 64, 128}},
        {"a partial block is left unused", {100, 64}, {0, 128}},
        {"one byte each", {1, 1, 1}, {0, 64, 128}},
        {"a pool's growing refills", {64, 128, 256, 16384}, {0, 64, 192, 448}},
        {"exactly one block less a byte", {63, 65}, {0, 64}},
    };
    for (const Row& row : rows) {
        g_kernel_reads = 0;
        KeystreamByteStream stream(scripted_kernel);
        stream.start_pass();
        const Bytes expected = chacha20(kernel_key(0), std::size_t{32} * 1024);
        for (std::size_t i = 0; i < row.sizes.size(); ++i) {
            const Bytes got = read(stream, row.sizes[i]);
            const Bytes want(expected.begin() + static_cast<long>(row.offsets[i]),
                             expected.begin() + static_cast<long>(row.offsets[i] + row.sizes[i]));
            EXPECT_EQ(got, want) << row.name << ", read " << i;
        }
        EXPECT_EQ(g_kernel_reads, 1) << row.name;
    }
}

// Every pass runs under a key fresh from the kernel, from the stream's
// start.
TEST_F(KeystreamByteStreamTest, EveryPassTakesAFreshKey)
{
    KeystreamByteStream stream(scripted_kernel);
    stream.start_pass();
    EXPECT_EQ(read(stream, 64), chacha20(kernel_key(0), 64));
    stream.start_pass();
    EXPECT_EQ(read(stream, 64), chacha20(kernel_key(1), 64));
    stream.end_pass();
    EXPECT_EQ(g_kernel_reads, 2) << "the end of a pass reads nothing";
    // Outside a pass there is no key: a read then is the caller's mistake,
    // and fetches no key of its own.
    Bytes out(64);
    EXPECT_THROW(stream.read(out.data(), out.size()), failure::ProgramMistake);
    EXPECT_EQ(g_kernel_reads, 2);
}

// A failed kernel read leaves no key to read from: no read can go on as if
// the pass had started.
TEST_F(KeystreamByteStreamTest, FailedKernelReadLeavesNoPass)
{
    KeystreamByteStream stream(scripted_kernel);
    g_kernel_fails = true;
    EXPECT_THROW(stream.start_pass(), failure::RandomSourceError);
    Bytes out(64);
    EXPECT_THROW(stream.read(out.data(), out.size()), failure::ProgramMistake);
    EXPECT_THROW(stream.read(out.data(), out.size()), failure::ProgramMistake);
}

bool holds(const unsigned char* object, std::size_t size, const Bytes& key)
{
    return std::search(object, object + size, key.begin(), key.end()) != object + size;
}

// The key is in the object while a pass runs, and nowhere in it after the
// pass ends or the object is destroyed.
TEST_F(KeystreamByteStreamTest, EndOfPassAndDestructorWipeTheKey)
{
    alignas(KeystreamByteStream) unsigned char storage[sizeof(KeystreamByteStream)];
    auto* stream = new (storage) KeystreamByteStream(scripted_kernel);
    stream->start_pass();
    read(*stream, 64);
    ASSERT_TRUE(holds(storage, sizeof storage, kernel_key(0))) << "the search cannot see the key";
    stream->end_pass();
    EXPECT_FALSE(holds(storage, sizeof storage, kernel_key(0)));

    stream->start_pass();
    ASSERT_TRUE(holds(storage, sizeof storage, kernel_key(1)));
    stream->~KeystreamByteStream();
    EXPECT_FALSE(holds(storage, sizeof storage, kernel_key(1)));
}

} // namespace
