/*
 * Tests MemoryStream's string reading and writing, where a string is a 4-byte little-endian length
 * followed by that many bytes. The readString cases cover lengths that fit, overrun the data, are
 * negative or are themselves cut short. Each case checks both the result and where the read
 * position ends.
 */
#include "framework/streams/MemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using rimo::files::MemoryStream;

namespace
{
struct Case
{
    const char* label;
    std::vector<std::uint8_t> bytes;
    std::string expected;
    std::int64_t positionAfter;
};

std::vector<std::uint8_t> lengthThen (std::int32_t length, const std::string& tail)
{
    // Stores the length low byte first. A negative length keeps its two's-complement bits through
    // the unsigned cast, so -1 becomes four 0xff bytes.
    const auto u = static_cast<std::uint32_t> (length);
    std::vector<std::uint8_t> bytes (4 + tail.size());

    for (std::size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t> (u >> (8 * i));

    std::copy (tail.begin(), tail.end(), bytes.begin() + 4);
    return bytes;
}
}

TEST (BinaryInputStreamTest, ReadStringTakesTheStatedLengthOrWhatRemains)
{
    // A length beyond the remaining bytes, or a negative one, yields whatever remains. A length of
    // only two bytes gives an empty string with the position just past those two bytes.
    const Case cases[] = {
        { "exact", lengthThen (3, "abc"), "abc", 7 },
        { "more follows", lengthThen (2, "abc"), "ab", 6 },
        { "zero bytes kept", lengthThen (3, std::string ("a\0c", 3)), std::string ("a\0c", 3), 7 },
        { "empty", lengthThen (0, "abc"), "", 4 },
        { "length beyond the end", lengthThen (5, "abc"), "abc", 7 },
        { "huge length", lengthThen (0x7fffffff, "abc"), "abc", 7 },
        { "negative length", lengthThen (-1, "abc"), "abc", 7 },
        { "most negative length", lengthThen (INT32_MIN, "xy"), "xy", 6 },
        { "length cut short", { 3, 0 }, "", 2 },
        { "nothing", {}, "", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        MemoryStream stream;
        stream.write (c.bytes.data(), static_cast<std::int32_t> (c.bytes.size()));
        stream.setPosition (0);

        EXPECT_EQ (stream.readString(), c.expected);
        EXPECT_EQ (stream.getPosition(), c.positionAfter);
    }
}

TEST (BinaryInputStreamTest, WriteStringRoundTrips)
{
    const std::string texts[] = { "", "abc", std::string ("\0\xff\x01", 3), std::string (3000, 'x') };
    MemoryStream stream;

    for (const auto& text : texts)
        stream.writeString (text);

    // Each of the four strings costs its 4-byte length plus its bytes, so the total is 16 + 3006.
    EXPECT_EQ (stream.getTotalLength(), 4 * 4 + 0 + 3 + 3 + 3000);
    stream.setPosition (0);

    for (const auto& text : texts)
        EXPECT_EQ (stream.readString(), text);

    EXPECT_EQ (stream.readString(), "") << "past the end";
}
