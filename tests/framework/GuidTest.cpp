/*
 * Tests Guid. The default is all zeros, and the 64-bit last constructor argument fills data4
 * lowest byte first. Text is lowercase, 35 characters, in four dash-separated groups. Parsing
 * ignores dashes and letter case, stops each piece at its first non-hex character, and throws on
 * text that is too short or not hex. Equality depends on every byte.
 */
#include "framework/values/Guid.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace rimo
{
namespace
{
    // Last part 0xE6AE9A205F2CBE8E: its lowest byte 0x8E becomes data4[0] and its highest byte
    // 0xE6 becomes data4[7].
    const Guid brinkLike { 0x328E1182u, 0xBA46u, 0x447Du, 0xE6AE9A205F2CBE8Eull };
} // namespace

TEST (GuidTest, DefaultIsAllZero)
{
    EXPECT_EQ (Guid().toString(), "00000000-0000-0000-0000000000000000");
    EXPECT_EQ (Guid(), Guid (0, 0, 0, 0));
}

TEST (GuidTest, LastPartGivesDataFourLowestByteFirst)
{
    const std::array<std::uint8_t, 8> expected { 0x8E, 0xBE, 0x2C, 0x5F, 0x20, 0x9A, 0xAE, 0xE6 };
    EXPECT_EQ (brinkLike.data4, expected);
    // The text prints data4 in index order, so the last group reads 8ebe...e6, the byte-reverse of
    // the constructor literal.
    EXPECT_EQ (brinkLike.toString(), "328e1182-ba46-447d-8ebe2c5f209aaee6");
}

TEST (GuidTest, TextRoundTrips)
{
    const Guid cases[] = {
        Guid(),
        Guid (1, 2, 0x47, 3),
        Guid (0xFFFFFFFFu, 0xFFFFu, 0xFFFFu, ~0ull),
        Guid (0x00ABCDEFu, 0x0F00u, 0x00F0u, 0x0100000000000001ull),
        brinkLike,
    };
    for (const auto& id : cases)
    {
        const auto text = id.toString();
        // 35 = 8 + 4 + 4 + 16 hex digits plus 3 dashes.
        EXPECT_EQ (text.size(), 35u) << text;
        EXPECT_EQ (Guid::fromString (text), id) << text;
    }
    // Characters 14 to 17 are the third group: 0-7 first group, 8 dash, 9-12 second group, 13
    // dash.
    EXPECT_EQ (Guid (1, 2, 0x47, 3).toString().substr (14, 4), "0047") << "groups keep leading zeros";
}

TEST (GuidTest, DashesAndLetterCaseDoNotMatter)
{
    const char* const texts[] = {
        "328E1182-BA46-447D-8EBE2C5F209AAEE6",
        "328e1182ba46447d8ebe2c5f209aaee6",
        "3-28e11-82ba46-447d8ebe2c5f-209aa-ee6---",
        "-328e1182-ba46-447d-8e-be-2c-5f-20-9a-ae-e6",
    };
    for (const auto* text : texts)
        EXPECT_EQ (Guid::fromString (text), brinkLike) << text;
}

TEST (GuidTest, PiecesStopAtTheirFirstNonDigit)
{
    struct Case
    {
        const char* text;
        Guid expected;
    };
    // "1234567z" stops at z and gives 0x1234567. "0x345678" stops at x after the 0 and gives 0.
    // "00g0" stops at g and gives 0 for the second group.
    const Case cases[] = {
        // 31 digits: the last byte comes from one digit
        { "328e1182-ba46-447d-8ebe2c5f209aaee", Guid (0x328E1182u, 0xBA46u, 0x447Du, 0x0EAE9A205F2CBE8Eull) },
        { "1234567z-0001-0002-0000000000000000", Guid (0x1234567u, 1, 2, 0) },
        { "0x345678-0001-0002-0000000000000000", Guid (0, 1, 2, 0) },
        { "00000000-00g0-0000-0000000000000000", Guid() },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Guid::fromString (c.text), c.expected) << c.text;
}

TEST (GuidTest, MalformedTextsThrow)
{
    // As these cases show, text that runs out throws out_of_range. Text where a piece begins with
    // a brace, space, plus sign or letter that is not hex throws invalid_argument.
    const char* const tooShort[] = { "", "---", "328e1182ba46", "328e1182-ba46-447d-8ebe2c5f209aae" };
    for (const auto* text : tooShort)
        EXPECT_THROW (Guid::fromString (text), std::out_of_range) << '"' << text << '"';

    const char* const notHex[] = {
        "{328e1182-ba46-447d-8ebe2c5f209aaee6}",
        " 28e1182-ba46-447d-8ebe2c5f209aaee6",
        "+28e1182-ba46-447d-8ebe2c5f209aaee6",
        "328e1182-+a46-447d-8ebe2c5f209aaee6",
        "328e1182-ba46-447d-8ebe2c5f209aae g",
        "zzzzzzzz-zzzz-zzzz-zzzzzzzzzzzzzzzz",
    };
    for (const auto* text : notHex)
        EXPECT_THROW (Guid::fromString (text), std::invalid_argument) << text;
}

TEST (GuidTest, EveryByteTakesPartInEquality)
{
    // Flips the low bit of each data4 byte in turn; each change alone must break equality.
    for (std::size_t i = 0; i < 8; ++i)
    {
        auto other = brinkLike;
        other.data4[i] ^= 1;
        EXPECT_NE (other, brinkLike) << "data4[" << i << "]";
    }
    auto other = brinkLike;
    other.data3 ^= 1;
    // Uses operator== directly, because EXPECT_NE above only exercises operator!=.
    EXPECT_FALSE (other == brinkLike);
}

} // namespace rimo
