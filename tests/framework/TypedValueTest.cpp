/*
 * Checks valueFromTypedText, which reads a number from the start of typed text, after optional
 * spaces and at most one sign, and holds it in the given range. It returns the current value when
 * no number is found or the number is NaN.
 */
#include "framework/values/TypedValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rimo
{
namespace
{
    // A setting from -20 to 20 that currently holds -6.
    constexpr float current = -6.0f;
    constexpr float minimum = -20.0f;
    constexpr float maximum = 20.0f;
}

// Infinities, overflow such as 1e999, and ten thousand nines land on the range ends, while
// underflow gives 0. A comma ends the number, so 2,5 gives 2, and leading zeros do not stop the 7
// from being read.
TEST (TypedValueTest, TypedTextsGiveAValueTheRangeHoldsOrKeepTheCurrentOne)
{
    struct Case
    {
        std::string text;
        float value;
    };
    const std::vector<Case> cases {
        { "", current },
        { "   ", current },
        { "abc", current },
        { "dB -3", current },
        { "nan", current },
        { "-nan", current },
        { "--5", current },
        { "+-5", current },
        { "-", current },
        { ".", current },
        { "-6 dB", -6.0f },
        { "  +12.5dB", 12.5f },
        { "0.5", 0.5f },
        { "-5", -5.0f },
        { "1e1", 10.0f },
        { "2,5", 2.0f },
        { "100", maximum },
        { "-100", minimum },
        { "inf", maximum },
        { "-inf", minimum },
        { "infinity", maximum },
        { "1e39", maximum },
        { "1e999", maximum },
        { "-1e999", minimum },
        { "-1e400", minimum },
        { "1e-999", 0.0f },
        { "-1e-400", 0.0f },
        { "0." + std::string (400, '0') + "1", 0.0f },
        { std::string (10240, '9'), maximum },
        { "-" + std::string (10240, '1'), minimum },
        { std::string (10240, '0') + "7", 7.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (valueFromTypedText (c.text, current, minimum, maximum), c.value) << '"' << c.text.substr (0, 40) << '"';
}

} // namespace rimo
