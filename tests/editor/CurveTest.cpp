/*
 * Checks Curve's two ways of being built. A default Curve has no points, a fill with zero alpha,
 * line width 1.5 and fill level 0. A Curve built from a Signal reads channel 0 only, spreads its
 * samples evenly over x from 0 to 1 with each sample as y, and keeps the line colour, fill colour
 * and width it is given.
 */
#include "editor/Curve.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rimo::editor
{
namespace
{
    TEST (CurveTest, DefaultsToAThinBlackLineWithoutFill)
    {
        const Curve curve;

        EXPECT_TRUE (curve.points.empty());
        EXPECT_EQ (curve.lineColour, juce::Colour (0xff000000));
        EXPECT_EQ (curve.fillColour.getAlpha(), 0);
        EXPECT_FLOAT_EQ (curve.lineWidth, 1.5f);
        EXPECT_FLOAT_EQ (curve.fillLevel, 0.0f);
    }

    TEST (CurveTest, SamplesOfChannelZeroSpreadEvenlyAcross)
    {
        // Channel 1 holds 9.0 throughout, and that value never appears in the expected points, so
        // only channel 0 is read.
        audio::Signal<float> signal (2, 5, 9.0f);
        const float samples[] = { 0.5f, -1.0f, 2.0f, 0.0f, 0.25f };
        std::copy (std::begin (samples), std::end (samples), signal.getWritePointer (0));

        const Curve curve (signal, juce::Colours::red, juce::Colours::green, 3.0f);

        // Five samples give an x step of 1 / (5 - 1) = 0.25, so the last sample lands exactly on x
        // 1.
        EXPECT_THAT (curve.points, ::testing::ElementsAre (juce::Point<float> (0.0f, 0.5f), juce::Point<float> (0.25f, -1.0f),
                                                           juce::Point<float> (0.5f, 2.0f), juce::Point<float> (0.75f, 0.0f),
                                                           juce::Point<float> (1.0f, 0.25f)));
        EXPECT_EQ (curve.lineColour, juce::Colours::red);
        EXPECT_EQ (curve.fillColour, juce::Colours::green);
        EXPECT_FLOAT_EQ (curve.lineWidth, 3.0f);
        EXPECT_FLOAT_EQ (curve.fillLevel, 0.0f);
    }

    TEST (CurveTest, ShortSignalsMakeShortCurves)
    {
        // An empty signal gives no points. A one-sample signal gives a single point at x 0 with
        // its sample as y.
        EXPECT_TRUE (Curve (audio::Signal<float>(), juce::Colours::red, {}, 1.0f).points.empty());
        EXPECT_THAT (Curve (audio::Signal<float> (1, 1, 0.5f), juce::Colours::red, {}, 1.0f).points,
                     ::testing::ElementsAre (juce::Point<float> (0.0f, 0.5f)));
    }
}
} // namespace rimo::editor
