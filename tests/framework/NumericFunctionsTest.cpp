/*
 * Tests the numeric helpers. Two rounding modes saturate at the int64 limits and give 0 for NaN.
 * Other tests cover gain and decibel conversion with an optional floor, phase wrapping by whole
 * turns of 2 pi, and the power-of-two and integer-log helpers on small, tied, negative and extreme
 * inputs.
 */
#include "framework/values/NumericFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace rimo
{

TEST (NumericFunctionsTest, RoundingOfHalvesAndSaturation)
{
    struct Case
    {
        double x;
        std::int64_t awayFromZero;
        std::int64_t toEven;
    };
    // 0.49999999999999994 is the largest double below 0.5; adding 0.5 to it and flooring would
    // round it up to 1, so expecting 0 rules that method out. 4503599627370497 is 2^52 + 1, an odd
    // value that must come through exactly.
    const std::vector<Case> cases {
        { 0.0, 0, 0 },
        { 0.4, 0, 0 },
        { 0.49999999999999994, 0, 0 },
        { 0.5, 1, 0 },
        { 1.5, 2, 2 },
        { 2.5, 3, 2 },
        { 2.6, 3, 3 },
        { -0.5, -1, 0 },
        { -1.5, -2, -2 },
        { -2.5, -3, -2 },
        { -2.4, -2, -2 },
        { 1440.0, 1440, 1440 },
        { 47.999999, 48, 48 },
        { 4503599627370497.0, 4503599627370497, 4503599627370497 },
        { 1e300, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max() },
        { -1e300, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min() },
        { std::nan (""), 0, 0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (roundHalfAwayFromZero (c.x), c.awayFromZero) << c.x;
        EXPECT_EQ (roundHalfToEven (c.x), c.toEven) << c.x;
    }
}

TEST (NumericFunctionsTest, DecibelConversions)
{
    EXPECT_FLOAT_EQ (gainToDecibels (1.0f), 0.0f);
    EXPECT_NEAR (gainToDecibels (0.5f), -6.0206f, 1e-4f);
    EXPECT_FLOAT_EQ (gainToDecibels (10.0f), 20.0f);
    // Without a floor, a gain of zero gives minus infinity.
    EXPECT_EQ (gainToDecibels (0.0f), -std::numeric_limits<float>::infinity());

    struct FloorCase
    {
        float gain;
        float expectedDb;
    };
    // With a -120 floor, zero, negative and NaN gains clamp to it. So does 1e-9, which would
    // otherwise be -180 dB.
    const std::vector<FloorCase> floorCases {
        { 0.0f, -120.0f },
        { -0.5f, -120.0f },
        { std::nanf (""), -120.0f },
        { 1e-9f, -120.0f },
        { 0.1f, -20.0f },
        { 2.0f, 6.0206f },
    };
    for (const auto& c : floorCases)
        EXPECT_NEAR (gainToDecibels (c.gain, -120.0f), c.expectedDb, 1e-4f) << c.gain;

    for (const float gainDb : { -60.0f, -6.0f, 0.0f, 3.5f, 24.0f })
        EXPECT_NEAR (gainToDecibels (decibelsToGain (gainDb)), gainDb, 1e-4f) << gainDb;
    EXPECT_NEAR (decibelsToGain (-20.0f), 0.1f, 1e-7f);
}

TEST (NumericFunctionsTest, WrapPhaseFoldsWholeTurns)
{
    const float pi = 3.14159265f;
    struct Case
    {
        float phase;
        float expected;
    };
    // Results stay within about plus or minus pi. 7 becomes 7 - 2 pi, about 0.717, and 100 loses
    // 16 turns to become about -0.53.
    const std::vector<Case> cases {
        { 0.0f, 0.0f },
        { 1.0f, 1.0f },
        { -3.0f, -3.0f },
        { 2.0f * pi + 0.25f, 0.25f },
        { -4.0f * pi - 0.5f, -0.5f },
        { 7.0f, 7.0f - 2.0f * pi },
        { 100.0f, 100.0f - 32.0f * pi },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (wrapPhase (c.phase), c.expected, 2e-5f) << c.phase;
}

TEST (NumericFunctionsTest, PowersOfTwo)
{
    struct Case
    {
        int n;
        int next;
        int nearest;
        int log2;
    };
    // Values below 1 give next 1, nearest 0 and log 0. Ties pick the lower power: 3 gives 2 and 6
    // gives 4. 1440 is closer to 1024 (416 away) than to 2048 (608 away). integerLog2 rounds down.
    // The next power is capped at 1 << 30, so (1 << 30) + 1 gives 1 << 30.
    const std::vector<Case> cases {
        { -5, 1, 0, 0 },
        { 0, 1, 0, 0 },
        { 1, 1, 1, 0 },
        { 2, 2, 2, 1 },
        { 3, 4, 2, 1 },
        { 5, 8, 4, 2 },
        { 6, 8, 4, 2 },
        { 7, 8, 8, 2 },
        { 127, 128, 128, 6 },
        { 129, 256, 128, 7 },
        { 1024, 1024, 1024, 10 },
        { 1440, 2048, 1024, 10 },
        { 1 << 30, 1 << 30, 1 << 30, 30 },
        { (1 << 30) + 1, 1 << 30, 1 << 30, 30 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (nextPowerOfTwo (c.n), c.next) << c.n;
        EXPECT_EQ (nearestPowerOfTwo (c.n), c.nearest) << c.n;
        EXPECT_EQ (integerLog2 (c.n), c.log2) << c.n;
    }
    EXPECT_EQ (nearestPowerOfTwo (std::numeric_limits<int>::min()), 0);
    EXPECT_EQ (nearestPowerOfTwo (std::numeric_limits<int>::max()), 1 << 30);
}

} // namespace rimo
