/*
 * Tests how processor parameters turn values into display text. Number text is built from a value,
 * a count of decimals and a unit. The shared expectNumberTexts table checks it once under the
 * default locale and once under a decimal-comma locale. Choice text rounds the value to an index
 * into a list of labels. The fixture clears any translation function after each test, so the
 * translated Invalid case cannot leak into other tests.
 */
#include "framework/processor/ProcessorParameter.h"

#include "framework/processor/TypedProcessorParameter.h"
#include "framework/values/Localization.h"

#include "tests/support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <locale>
#include <string>

namespace rimo::audio
{
namespace
{
    /** Removes any translation hook a test installed. */
    class ProcessorParameterTest : public ::testing::Test
    {
    protected:
        void TearDown() override { localization::setTranslationFunction ({}); }
    };

    void expectNumberTexts()
    {
        struct Case
        {
            float value;
            int decimals;
            const char* unit;
            const char* expected;
        };
        // The text is the rounded number, one blank, then the unit. With no decimals, 6.5 gives 6
        // and 7.5 gives 8, so ties go to the even neighbour at every precision.
        const Case cases[] = {
            { 1.5f, 2, "dB", "1.50 dB" },
            { 12.34f, 1, "%", "12.3 %" },
            { -0.25f, 1, "ms", "-0.2 ms" }, // an exact tie goes to even, as printf does
            { 7.5f, 0, "", "8 " }, // an empty unit keeps the blank
            { 6.5f, 0, "", "6 " },
            { 1000.0f, 3, "Hz", "1000.000 Hz" },
            { 3.7f, -1, "x", "4 x" }, // negative decimals show none
            { std::numeric_limits<float>::infinity(), 2, "dB", "inf dB" },
        };

        // One parameter serves every case; decimals and unit are both overwritten before each
        // check.
        TypedProcessorParameter<float> parameter;
        for (const auto& c : cases)
        {
            parameter.decimals = c.decimals;
            parameter.unit = c.unit;
            EXPECT_EQ (parameter.getText (c.value), c.expected) << c.value << " with " << c.decimals << " decimals";
        }
    }
} // namespace

TEST_F (ProcessorParameterTest, NumberTextHasTheDecimalsAndTheUnit)
{
    expectNumberTexts();
}

TEST_F (ProcessorParameterTest, NumberTextIgnoresADecimalCommaLocale)
{
    test::ScopedLocale german ("de_DE.UTF-8");

    if (! german.isActive())
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed, so the decimal-comma case cannot run";

    // This proves the C library really switched to a comma, so a pass afterwards means getText
    // does not follow that locale setting.
    char probe[16] {};
    std::snprintf (probe, sizeof (probe), "%.1f", 1.5);
    ASSERT_STREQ (probe, "1,5") << "the locale should use a decimal comma";

    expectNumberTexts();
}

TEST_F (ProcessorParameterTest, ValueToTextTakesPrecedence)
{
    TypedProcessorParameter<float> parameter;
    parameter.unit = "dB";
    // With valueToText set, the unit dB never appears; the callback's string is the whole text.
    parameter.valueToText = [] (float value) { return value > 0 ? std::string ("up") : std::string ("down"); };
    EXPECT_EQ (parameter.getText (1.0f), "up");
    EXPECT_EQ (parameter.getText (-1.0f), "down");
}

TEST_F (ProcessorParameterTest, ChoiceTextPicksByNearestIndexElseInvalid)
{
    const auto text = ProcessorParameter::makeChoiceText ({ "Off", "2x", "4x" });

    struct Case
    {
        float value;
        const char* expected;
    };
    // The value rounds to the nearest index with ties to even: 0.5 goes to 0, while 1.5 and 2.5 go
    // to 2. -0.6 rounds to -1 and 2.6 to 3, both outside the list.
    const Case cases[] = {
        { 0.0f, "Off" },
        { 1.0f, "2x" },
        { 2.0f, "4x" },
        { 0.5f, "Off" },
        { 1.5f, "4x" },
        { 2.4f, "4x" },
        { -0.4f, "Off" },
        { -0.6f, "Invalid" },
        { 2.5f, "4x" },
        { 2.6f, "Invalid" },
        { 3.0f, "Invalid" },
        { 1e30f, "Invalid" },
        { -1e30f, "Invalid" },
        { std::numeric_limits<float>::infinity(), "Invalid" },
        { std::numeric_limits<float>::quiet_NaN(), "Invalid" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (text (c.value), c.expected) << c.value;

    // An empty list has no valid index, so even 0 gives Invalid.
    EXPECT_EQ (ProcessorParameter::makeChoiceText ({}) (0.0f), "Invalid");
}

TEST_F (ProcessorParameterTest, ChoiceTextTranslatesInvalidAtEachCall)
{
    const auto text = ProcessorParameter::makeChoiceText ({ "A" });
    // The hook is installed after makeChoiceText ran and still changes the result, so the fallback
    // is translated on each call; the choices themselves are never passed through it.
    localization::setTranslationFunction ([] (const std::string& english) { return "<" + english + ">"; });
    EXPECT_EQ (text (5.0f), "<Invalid>");
    EXPECT_EQ (text (0.0f), "A") << "the choices are shown as given";
    localization::setTranslationFunction ({});
    EXPECT_EQ (text (5.0f), "Invalid");
}

} // namespace rimo::audio
