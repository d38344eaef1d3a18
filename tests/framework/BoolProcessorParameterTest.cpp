/*
 * Tests BoolProcessorParameter. setUp gives a false-to-true range whose value starts at the
 * default, and getText turns values into Off, On or Invalid. The labels Off and On are translated
 * once, during setUp, while Invalid is translated each time getText runs. Every test uses a
 * fixture that clears the translation hook afterwards.
 */
#include "framework/processor/BoolProcessorParameter.h"

#include "framework/values/Localization.h"

#include <gtest/gtest.h>

#include <string>

namespace rimo::audio
{
namespace
{
    /** Removes any translation hook a test installed. */
    class BoolProcessorParameterTest : public ::testing::Test
    {
    protected:
        // Clears the hook so a German translation set by one test cannot affect the labels seen by
        // later tests.
        void TearDown() override { localization::setTranslationFunction ({}); }
    };

    // Maps only the three English labels to German and returns any other text unchanged, so a test
    // can tell which labels went through the hook.
    std::string german (const std::string& english)
    {
        if (english == "Off")
            return "Aus";
        if (english == "On")
            return "Ein";
        if (english == "Invalid")
            return "Ungültig";
        return english;
    }
} // namespace

TEST_F (BoolProcessorParameterTest, SetUpGivesAnOnOffRangeStartingAtTheDefault)
{
    BoolProcessorParameter parameter;
    parameter.setUp ("Auto-Release", "", true);

    EXPECT_EQ (parameter.name, "Auto-Release");
    EXPECT_FALSE (parameter.minValue);
    EXPECT_TRUE (parameter.maxValue);
    EXPECT_TRUE (parameter.defaultValue);
    EXPECT_TRUE (parameter.value.load());
    EXPECT_TRUE (parameter.isDiscrete);
    EXPECT_FALSE (parameter.changed.load());
}

TEST_F (BoolProcessorParameterTest, TextsAreOffAndOnElseInvalid)
{
    BoolProcessorParameter parameter;
    parameter.setUp ("Bypass", "", false);

    struct Case
    {
        float value;
        const char* expected;
    };
    // 0.5 reads Off and 0.6 reads On, so the split between the two labels lies between those
    // values. Both 2.0 and -0.6 lie outside the range and read Invalid.
    const Case cases[] = {
        { 0.0f, "Off" },
        { 1.0f, "On" },
        { 0.5f, "Off" },
        { 0.6f, "On" },
        { 2.0f, "Invalid" },
        { -0.6f, "Invalid" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (parameter.getText (c.value), c.expected) << c.value;
}

TEST_F (BoolProcessorParameterTest, OffAndOnAreTranslatedAtSetUpInvalidAtEachCall)
{
    localization::setTranslationFunction (german);
    BoolProcessorParameter parameter;
    parameter.setUp ("Bypass", "", false);
    // The hook is removed straight after setUp. Aus and Ein below therefore prove the labels were
    // stored already translated, while the plain Invalid shows that this label is looked up again
    // on each call.
    localization::setTranslationFunction ({});

    EXPECT_EQ (parameter.getText (0.0f), "Aus");
    EXPECT_EQ (parameter.getText (1.0f), "Ein");
    EXPECT_EQ (parameter.getText (2.0f), "Invalid");

    localization::setTranslationFunction (german);
    EXPECT_EQ (parameter.getText (2.0f), "Ungültig");
}

} // namespace rimo::audio
