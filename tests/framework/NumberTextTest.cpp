/*
 * Tests readLeadingInt64 and readLeadingUInt64. Leading whitespace is skipped, one sign is allowed
 * directly before the digits, and digits are read up to the first non-digit. A result out of range
 * is clamped to the type's limits, text without digits gives 0, and a negative number read as
 * unsigned gives 0.
 */
#include "framework/values/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace rimo
{

TEST (NumberTextTest, LeadingIntegersClampInsteadOfOverflowing)
{
    constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
    constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();
    constexpr auto uint64Max = std::numeric_limits<std::uint64_t>::max();

    struct Case
    {
        std::string text;
        std::int64_t signedValue;
        std::uint64_t unsignedValue;
    };
    // "- 7" and "+-7" give 0 because the sign must come straight before a digit. "1.9" stops at
    // the dot. The last case has a NUL as its second of three characters, so reading stops after
    // the 5.
    const std::vector<Case> cases {
        { "12abc", 12, 12 },
        { "abc", 0, 0 },
        { "", 0, 0 },
        { " \t+42", 42, 42 },
        { "-7 dB", -7, 0 },
        { "- 7", 0, 0 },
        { "+-7", 0, 0 },
        { "1.9", 1, 1 },
        { "4294967396", 4294967396, 4294967396 },
        { "9223372036854775807", int64Max, 9223372036854775807u },
        { "9223372036854775808", int64Max, 9223372036854775808u },
        { "-9223372036854775808", int64Min, 0 },
        { "-9223372036854775809", int64Min, 0 },
        { "18446744073709551615", int64Max, uint64Max },
        { "18446744073709551616", int64Max, uint64Max },
        { "99999999999999999999999999", int64Max, uint64Max },
        { "-99999999999999999999999999", int64Min, 0 },
        { std::string ("5\0"
                       "5",
                       3),
          5, 5 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (readLeadingInt64 (c.text), c.signedValue) << '"' << c.text << '"';
        EXPECT_EQ (readLeadingUInt64 (c.text), c.unsignedValue) << '"' << c.text << '"';
    }
}

} // namespace rimo
