/*
 * Tests MemoryStream. When a write or a seek needs more room than the buffer has, capacity grows
 * to the size needed plus growthBlock (1024). Reads stop at the end, and seeking past the end
 * fills the gap with zeros. Refused or empty operations change nothing, and a position whose
 * reserve would overflow throws bad_alloc without changing the stream. The helpers build a 10-byte
 * stream holding the counts 0 to 9 and compare position, size and capacity.
 */
#include "framework/streams/MemoryStream.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <numeric>
#include <vector>

using rimo::files::MemoryStream;

namespace
{
/** A stream holding the bytes 0, 1, ..., count - 1, positioned at its end. */
std::shared_ptr<MemoryStream> countingStream (int count)
{
    // count must not be negative; values wrap at 256 because the bytes are uint8.
    std::vector<std::uint8_t> bytes (static_cast<std::size_t> (count));
    std::iota (bytes.begin(), bytes.end(), std::uint8_t { 0 });

    auto stream = std::make_shared<MemoryStream>();
    stream->write (bytes.data(), count);
    return stream;
}

struct State
{
    std::int64_t position;
    std::int64_t size;
    std::size_t capacity;
};

void expectState (MemoryStream& stream, State expected)
{
    EXPECT_EQ (stream.getPosition(), expected.position);
    EXPECT_EQ (stream.getTotalLength(), expected.size);
    EXPECT_EQ (stream.getCapacity(), expected.capacity);
}
}

TEST (MemoryStreamTest, WritesGrowTheBufferByABlockBeyondTheNeed)
{
    auto stream = countingStream (10);
    // 10 bytes written to an empty stream need 10, so capacity is 10 + 1024 = 1034.
    expectState (*stream, { 10, 10, 1034 });

    const std::vector<std::uint8_t> block (1024, 7);
    // 10 + 1024 = 1034 fits exactly, so capacity stays the same.
    stream->write (block.data(), 1024);
    expectState (*stream, { 1034, 1034, 1034 });

    // One more byte needs 1035 > 1034, so capacity grows to 1035 + 1024 = 2059.
    stream->write (block.data(), 1);
    expectState (*stream, { 1035, 1035, 1035 + 1024 });

    ASSERT_TRUE (stream->setPosition (2));
    const std::uint8_t overwrite[2] { 0xaa, 0xbb };
    // Overwriting inside the data leaves size and capacity alone and moves the position to 4. Only
    // bytes 2 and 3 change.
    EXPECT_EQ (stream->write (overwrite, 2), 2);
    expectState (*stream, { 4, 1035, 1035 + 1024 });
    EXPECT_EQ (stream->getData()[1], 1);
    EXPECT_EQ (stream->getData()[2], 0xaa);
    EXPECT_EQ (stream->getData()[4], 4);
}

TEST (MemoryStreamTest, ReadsStopAtTheEnd)
{
    struct Case
    {
        std::int64_t start;
        std::int32_t count;
        std::int32_t expectedRead;
    };

    // From 6, only 4 of 8 bytes remain. At 10 nothing remains. Negative counts read nothing, and
    // int32 max is clamped to the 10 bytes available.
    constexpr Case cases[] = {
        { 0, 4, 4 },
        { 6, 8, 4 },
        { 10, 1, 0 },
        { 9, 1, 1 },
        { 0, 0, 0 },
        { 3, -1, 0 },
        { 3, std::numeric_limits<std::int32_t>::min(), 0 },
        { 0, std::numeric_limits<std::int32_t>::max(), 10 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "start " << c.start << " count " << c.count);
        auto stream = countingStream (10);
        ASSERT_TRUE (stream->setPosition (c.start));

        // Larger than the stream, so even the largest count cannot overrun it.
        std::array<std::uint8_t, 16> target;
        target.fill (0xee);

        EXPECT_EQ (stream->read (target.data(), c.count), c.expectedRead);
        EXPECT_EQ (stream->getPosition(), c.start + c.expectedRead);

        for (std::size_t i = 0; i < target.size(); ++i)
        {
            // Bytes before expectedRead hold start + i from the counting stream; the rest must
            // keep the 0xee fill.
            const bool copied = static_cast<std::int32_t> (i) < c.expectedRead;
            EXPECT_EQ (target[i], copied ? c.start + static_cast<std::int64_t> (i) : 0xee) << "byte " << i;
        }
    }
}

TEST (MemoryStreamTest, ReadingPastTheEndAgainReturnsNothing)
{
    auto stream = countingStream (10);
    ASSERT_TRUE (stream->setPosition (6));

    std::uint8_t target[8] {};
    EXPECT_EQ (stream->read (target, 8), 4);
    EXPECT_EQ (target[0], 6);
    EXPECT_EQ (target[3], 9);
    EXPECT_EQ (stream->getPosition(), 10);
    EXPECT_EQ (stream->read (target, 8), 0);
}

TEST (MemoryStreamTest, PositioningPastTheEndExtendsWithZeros)
{
    auto stream = countingStream (10);
    ASSERT_TRUE (stream->setPosition (100));
    // Seeking to 100 sets the size to 100 and the capacity to 100 + 1024 = 1124.
    expectState (*stream, { 100, 100, 1124 });

    ASSERT_TRUE (stream->setPosition (10));
    std::array<std::uint8_t, 90> target;
    target.fill (0xee);
    // Bytes 10 to 99, added by the seek, read back as zero.
    EXPECT_EQ (stream->read (target.data(), 90), 90);

    for (const auto byte : target)
        EXPECT_EQ (byte, 0);

    ASSERT_TRUE (stream->setPosition (0));
    // Seeking backwards does not shrink the size or the capacity.
    expectState (*stream, { 0, 100, 1124 });
}

TEST (MemoryStreamTest, RefusedAndEmptyOperationsChangeNothing)
{
    auto stream = countingStream (10);
    ASSERT_TRUE (stream->setPosition (4));

    // Negative positions are refused with false and leave the position at 4.
    EXPECT_FALSE (stream->setPosition (-1));
    EXPECT_FALSE (stream->setPosition (std::numeric_limits<std::int64_t>::min()));

    const std::uint8_t source[4] { 9, 9, 9, 9 };
    EXPECT_EQ (stream->write (source, 0), 0);
    EXPECT_EQ (stream->write (source, -4), 0);
    // A null source with a negative count returns 0 without being read.
    EXPECT_EQ (stream->write (nullptr, std::numeric_limits<std::int32_t>::min()), 0);

    expectState (*stream, { 4, 10, 1034 });
    EXPECT_EQ (stream->getData()[4], 4);
}

// Positions whose reserve would overflow int64; a merely huge one is left to the allocator.
TEST (MemoryStreamTest, AnUnallocatablePositionThrowsAndChangesNothing)
{
    auto stream = countingStream (10);

    // Adding growthBlock to either value passes int64 max: for example max - 1024 + 1 + 1024 = max
    // + 1.
    for (const auto p : { std::numeric_limits<std::int64_t>::max(),
                          std::numeric_limits<std::int64_t>::max() - MemoryStream::growthBlock + 1 })
    {
        EXPECT_THROW (stream->setPosition (p), std::bad_alloc);
        expectState (*stream, { 10, 10, 1034 });
    }
}

TEST (MemoryStreamTest, ServesAsBothInterfaces)
{
    auto stream = std::make_shared<MemoryStream>();
    std::shared_ptr<rimo::files::BinaryOutputStream> output = stream;
    std::shared_ptr<rimo::files::BinaryInputStream> input = stream;

    const std::int32_t value = 0x01020304;
    output->write (&value, 4);
    // write copies the int's raw bytes, so this check assumes a little-endian host, where the low
    // byte 0x04 comes first.
    EXPECT_EQ (stream->getData()[0], 0x04) << "raw bytes are little-endian";

    input->setPosition (0);
    std::int32_t readBack = 0;
    EXPECT_EQ (input->read (&readBack, 4), 4);
    EXPECT_EQ (readBack, value);
    EXPECT_TRUE (input->isOpen());
    EXPECT_TRUE (output->isOpen());
}
