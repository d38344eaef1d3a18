/*
 * Drives a LevelMeter through its public methods and checks the numbers and pixels it produces. It
 * covers the level-to-position mapping of each scale, the clamping of the mid level, the axis
 * labels, and the bars, clip indicators, texts, readout and axis in compact, full and horizontal
 * layouts. Each fixture test that renders or lays out first calls setUpMeter. That call fixes the
 * size and mode, prepares a stereo 48 kHz format and replaces the meter's colours with probe
 * colours, so each pixel read back names one role. Levels are fed through analyse in 960-sample
 * hops. Results are read from getters, or by rendering the component and sampling pixels at rows
 * that rowOf derives from levelToPosition.
 */
#include "editor/LevelMeter.h"

#include "framework/values/NumericFunctions.h"
#include "gui/themes/ColourIds.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/SignalFormats.h"
#include "tests/support/Sine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace rimo::editor
{
namespace
{
    using audio::Signal;
    using test::makeFormat;
    namespace colourIds = gui::colourIds;

    constexpr double sampleRate = 48000.0;
    // At 48 kHz, 960 samples are 20 ms, so five hops span 100 ms. The 4.8 dB fall over five silent
    // hops below is 0.96 dB per hop.
    constexpr int hop = 960;

    // Colours no theme uses, so each probe names exactly one role.
    const juce::Colour background { 0xff101010 };
    const juce::Colour track { 0xff404040 };
    const juce::Colour low { 0xff00c000 };
    const juce::Colour middle { 0xffc0c000 };
    const juce::Colour high { 0xffe00000 };

    // Takes and returns float, so its results can sit in the float fields of the case tables.
    float dbToGain (float levelDb)
    {
        return decibelsToGain (levelDb);
    }

    class LevelMeterDrawingTest : public ::testing::Test
    {
    protected:
        /** A stereo meter measuring sample peak, in the given size and mode, with
            the probe colours. */
        void setUpMeter (int width, int height, bool compact)
        {
            // A factor of 1 makes the readout report sample peak; a later test sets 4 and expects
            // the label to change to true peak.
            meter.setOversamplingFactor (1);
            meter.setCompactMode (compact);
            meter.setSize (width, height);
            // Two channels give the two bars that the tests index as [0] and [1].
            meter.prepare (makeFormat (2, sampleRate));

            // Every colour role that the tests probe is overridden here, so no theme colour can
            // match an expectation by chance.
            for (const auto& [id, colour] : { std::pair { colourIds::levelMeterBackground, background },
                                              std::pair { colourIds::levelMeterTrack, track },
                                              std::pair { colourIds::levelMeterLow, low },
                                              std::pair { colourIds::levelMeterMiddle, middle },
                                              std::pair { colourIds::levelMeterHigh, high } })
                meter.setColour (id, colour);
        }

        /** The pixel row of a level (dB in scale units) on channel 0's bar. */
        int rowOf (float levelDb) const
        {
            const auto bar = meter.getBarBounds()[0];
            // Levels come in scale units, and subtracting getTopLevel turns them into dB relative
            // to gain 1 before the conversion. Position 1 is the bar's top row and 0 its bottom
            // edge. For a bar at y 20 with height 242, position 0.5 gives row 20 + 121 = 141.
            const float position = meter.levelToPosition (dbToGain (levelDb - meter.getTopLevel()));
            return bar.getY() + static_cast<int> ((1.0f - position) * static_cast<float> (bar.getHeight()));
        }

        juce::Colour pixel (const juce::Image& image, int y) const
        {
            // Samples the middle column of channel 0's bar, away from its side edges.
            return image.getPixelAt (meter.getBarBounds()[0].getCentreX(), y);
        }

        // Declared before meter, so it is constructed first and destroyed last; the default look
        // and feel and the cleared typeface cache stay in place for the meter's whole life.
        test::ScopedDarkTheme theme;
        LevelMeter meter;
    };
} // namespace

TEST_F (LevelMeterDrawingTest, LevelToPositionIsLinearInDecibelsAboveTheMidLevel)
{
    struct Case
    {
        const char* name;
        int scale;
        float midLevel;
        std::int32_t lowLevelDivisor;
        float level;
        float position;
    };

    const float nan = std::nanf ("");
    // With mid level -20 and divisor 4, -20 dBFS sits at 0.5, and -60 dBFS, 40 dB below the mid
    // level, sits at 0.25; divisor 1 moves it to 0.4. Silence, negative levels, NaN and levels
    // under the floor all map to 0. The K-20 rows place full scale at 1 and -20 dBFS at 100/120.
    // In K-12, gain 2 (+6.02 dBFS) maps to (112 + 6.02) / 112, so positions above 1 are not
    // clamped.
    const Case cases[] = {
        { "0 dBFS, linear scale", 0, -100.0f, 4, 1.0f, 1.0f },
        { "-100 dBFS, linear scale", 0, -100.0f, 4, 1e-5f, 0.0f },
        { "-50 dBFS, linear scale", 0, -100.0f, 4, dbToGain (-50.0f), 0.5f },
        { "silence", 0, -100.0f, 4, 0.0f, 0.0f },
        { "a negative level", 0, -20.0f, 4, -0.5f, 0.0f },
        { "not a number", 0, -20.0f, 4, nan, 0.0f },
        { "below the floor", 0, -20.0f, 4, 1e-7f, 0.0f },
        { "-20 dBFS at the mid level", 0, -20.0f, 4, 0.1f, 0.5f },
        { "-60 dBFS compressed", 0, -20.0f, 4, 0.001f, 0.25f },
        { "-60 dBFS uncompressed", 0, -20.0f, 1, 0.001f, 0.4f },
        { "K-20 full scale", 1, -100.0f, 1, 1.0f, 1.0f },
        { "K-20 at its reference", 1, -100.0f, 1, 0.1f, 100.0f / 120.0f },
        { "K-12 above full scale", 3, -100.0f, 1, 2.0f, (112.0f + 6.0206f) / 112.0f },
    };

    auto& settings = meter.getSettings();

    for (const auto& c : cases)
    {
        settings.setProperty (LevelMeter::lowLevelScaleId, c.lowLevelDivisor, false);
        settings.setProperty (LevelMeter::midLevelId, c.midLevel, false);
        // The scale is written last, after the divisor and mid level, and it is the only write
        // that passes true.
        settings.setProperty (LevelMeter::meterScaleId, Variant (static_cast<LevelMeter::LevelMeterMode> (c.scale)), true);
        EXPECT_NEAR (meter.levelToPosition (c.level), c.position, 1e-5f) << c.name;
    }
}

TEST_F (LevelMeterDrawingTest, TheMidLevelStaysBetweenFloorAndTop)
{
    // The arguments are scale, mid level and floor. A mid level above the digital full-scale top
    // of 0 is pulled down to 0.
    meter.setMeterScale (LevelMeter::digitalFullScale, 6.0f, -100.0f);
    EXPECT_EQ (meter.getMidLevel(), 0.0f);
    // A mid level below the floor is raised to the floor, and the floor itself stays at -60.
    meter.setMeterScale (LevelMeter::digitalFullScale, -80.0f, -60.0f);
    EXPECT_EQ (meter.getMidLevel(), -60.0f);
    EXPECT_EQ (meter.getFloorLevel(), -60.0f);
}

TEST_F (LevelMeterDrawingTest, AxisTicksAreTheCandidatesWithinTheScale)
{
    setUpMeter (80, 300, false);
    meter.setMeterScale (1, -100.0f, -40.0f); // K-20 from -40 to +20

    std::vector<juce::String> labels;

    for (const auto& tick : meter.getAxis().getTicks())
        labels.push_back (tick.label);

    const std::vector<juce::String> expected { "-40", "-30", "-20", "-18", "-16", "-14", "-12", "-10", "-8", "-6", "-4", "-2",
                                               "0", "2", "4", "6", "8", "10", "12", "14", "16", "18", "20" };
    // The axis leaves out labels too close to the previous one; none names a level
    // below the floor.
    for (const auto& label : labels)
        EXPECT_NE (std::find (expected.begin(), expected.end(), label), expected.end()) << label;

    // The membership loop alone would also pass for an empty axis, so this also requires that the
    // floor label comes first.
    ASSERT_FALSE (labels.empty());
    EXPECT_EQ (labels.front(), "-40");
}

TEST_F (LevelMeterDrawingTest, CompactStereoMeterHasTwoBarsAndNothingElse)
{
    // Pitch (16 - 1) / 2 = 7 gives 6-pixel bars at x 1 and x 8. A 1-pixel margin at the top and at
    // the bottom leaves 120 - 2 = 118 rows.
    setUpMeter (16, 120, true);

    ASSERT_EQ (meter.getBarBounds().size(), 2u);
    EXPECT_EQ (meter.getBarBounds()[0], juce::Rectangle<int> (1, 1, 6, 118));
    EXPECT_EQ (meter.getBarBounds()[1], juce::Rectangle<int> (8, 1, 6, 118));

    for (std::size_t c = 0; c < 2; ++c)
    {
        EXPECT_TRUE (meter.getTextBounds()[c].isEmpty());
        EXPECT_TRUE (meter.getClipBounds()[c].isEmpty());
    }

    // A compact meter has no readout, hides its axis and offers no settings.
    EXPECT_TRUE (meter.getReadoutBounds().isEmpty());
    EXPECT_FALSE (meter.getAxis().isVisible());
    EXPECT_FALSE (meter.hasSettings());
}

TEST_F (LevelMeterDrawingTest, FullMeterLaysOutBarsTextsClipIndicatorsAxisAndReadout)
{
    setUpMeter (120, 300, false);

    // Pitch (120 - 12 - 30) / 2 = 39; bars 27 wide, from y 20 down to 300 - 16 - 24 - 18.
    EXPECT_EQ (meter.getBarBounds()[0], juce::Rectangle<int> (42, 20, 27, 242));
    EXPECT_EQ (meter.getBarBounds()[1], juce::Rectangle<int> (81, 20, 27, 242));
    // The 4-pixel clip indicator sits at y 12, leaving a 4-pixel gap above the bar's top at y 20.
    EXPECT_EQ (meter.getClipBounds()[1], juce::Rectangle<int> (81, 12, 27, 4));
    EXPECT_EQ (meter.getTextBounds()[0], juce::Rectangle<int> (39, 262, 33, 18));
    EXPECT_EQ (meter.getReadoutBounds(), juce::Rectangle<int> (30, 282, 90, 18));
    EXPECT_EQ (meter.getAxis().getBounds(), juce::Rectangle<int> (12, 8, 30, 266));
    EXPECT_TRUE (meter.getAxis().isVisible());
    EXPECT_TRUE (meter.hasSettings());
}

TEST_F (LevelMeterDrawingTest, HorizontalMeterLaysOutAlongX)
{
    setUpMeter (300, 80, false);

    // Thickness (80 - 24 - 8 - 18 - 8) / 2 = 11; length 300 - 24 - 36 - 8.
    EXPECT_EQ (meter.getBarBounds()[0], juce::Rectangle<int> (48, 12, 232, 11));
    EXPECT_EQ (meter.getBarBounds()[1], juce::Rectangle<int> (48, 31, 232, 11));
    EXPECT_EQ (meter.getClipBounds()[0], juce::Rectangle<int> (284, 12, 4, 11));
    EXPECT_EQ (meter.getTextBounds()[1], juce::Rectangle<int> (12, 31, 32, 11));
    EXPECT_EQ (meter.getAxis().getBounds(), juce::Rectangle<int> (36, 42, 256, 18));
}

TEST_F (LevelMeterDrawingTest, BarChangesColourAtTheZoneBordersAndShowsTheHeldPeak)
{
    setUpMeter (120, 300, false);
    // A sine with amplitude 0.5 peaks at -6.02 dBFS, and that peak becomes the held value.
    meter.analyse (test::sine (2, hop, 1000.0 / sampleRate, 0.5f), 0); // -6.02 dBFS, held

    // Five silent hops: the peak falls 4.8 dB, to between the zones; the hold stays.
    for (int i = 0; i < 5; ++i)
        meter.analyse (test::constant (2, hop, 0.0f), 0);

    const auto image = test::render (meter);
    test::saveForViewing (image, "LevelMeter-full-held");

    const auto bar = meter.getBarBounds()[0];
    const float peakDb = gainToDecibels (meter.getPeakLevels()[0]);
    ASSERT_LT (peakDb, -10.0f);
    // Pins the decayed peak between -14 and -10 dB before the row checks below rely on where it
    // falls.
    ASSERT_GT (peakDb, -14.0f);

    // getBottom is one past the last row, so subtracting 2 samples the second row from the bottom.
    EXPECT_EQ (pixel (image, bar.getBottom() - 2), low);
    // The rows just below and just above -14 sit on either side of the border between the low and
    // middle zones.
    EXPECT_EQ (pixel (image, rowOf (-14.0f) + 1), low);
    EXPECT_EQ (pixel (image, rowOf (-14.0f) - 1), middle);
    EXPECT_EQ (pixel (image, rowOf (peakDb) + 3), middle) << "below the RMS line, which has fallen as far";
    EXPECT_EQ (pixel (image, rowOf (peakDb) - 2), track);
    // The held peak stays at -6.02 and is drawn in the high colour, while the bar itself has
    // fallen about 4.8 dB.
    EXPECT_EQ (pixel (image, rowOf (-6.02f)), high) << "the held peak, above zone 2";
    // Two rows below and one row above the held-peak row show the track, so the hold is drawn as a
    // thin line.
    EXPECT_EQ (pixel (image, rowOf (-6.02f) + 2), track);
    EXPECT_EQ (pixel (image, rowOf (-6.02f) - 1), track);
    // The peak never reached full scale, so channel 0's clip indicator stays the track colour.
    EXPECT_EQ (image.getPixelAt (meter.getClipBounds()[0].getCentreX(), meter.getClipBounds()[0].getCentreY()), track);
    // Pixel (2, 2) lies in the margin left of the axis, which starts at x 12.
    EXPECT_EQ (image.getPixelAt (2, 2), background);
}

TEST_F (LevelMeterDrawingTest, APeakAboveZoneTwoShowsAllThreeColours)
{
    setUpMeter (16, 200, true);
    // A constant 0.5 puts both peak and RMS at -6.02 dBFS, so the fill reaches into the top zone.
    meter.analyse (test::constant (2, hop, 0.5f), 0);

    const auto image = test::render (meter);
    test::saveForViewing (image, "LevelMeter-compact-6dB");

    EXPECT_EQ (pixel (image, rowOf (-16.0f)), low);
    EXPECT_EQ (pixel (image, rowOf (-12.0f)), middle);
    EXPECT_EQ (pixel (image, rowOf (-8.0f)), high);
    // At -1 the sample is above the -6.02 fill, so it shows the track.
    EXPECT_EQ (pixel (image, rowOf (-1.0f)), track);
}

TEST_F (LevelMeterDrawingTest, AFullScaleHeldPeakLightsTheClipIndicator)
{
    setUpMeter (120, 300, false);
    // A constant 1.0 reaches full scale on both channels; channel 1's indicator is probed.
    meter.analyse (test::constant (2, hop, 1.0f), 0);

    const auto image = test::render (meter);
    const auto clip = meter.getClipBounds()[1];
    EXPECT_EQ (image.getPixelAt (clip.getCentreX(), clip.getCentreY()), high);
}

TEST_F (LevelMeterDrawingTest, GainChangeFillsFromTheTopDown)
{
    setUpMeter (16, 200, true);
    // A floor of -30 makes the bar span 30 dB, filled downward from the top.
    meter.setMeterScale (LevelMeter::gainChangeScale, -100.0f, -30.0f);
    meter.analyse (test::constant (2, hop, 0.5f), 0);

    const auto image = test::render (meter);
    test::saveForViewing (image, "LevelMeter-compact-gain");

    // -6.02 dB of a 30 dB range: the top 20 % of the bar.
    const auto bar = meter.getBarBounds()[0];
    // 6.0206 / 30 = 0.2007 of the height. The fill's last row is fillEnd - 1, and two rows past
    // fillEnd must already be track.
    const int fillEnd = bar.getY() + static_cast<int> (0.2007f * static_cast<float> (bar.getHeight()));
    EXPECT_EQ (pixel (image, bar.getY()), high);
    EXPECT_EQ (pixel (image, fillEnd - 1), high);
    EXPECT_EQ (pixel (image, fillEnd + 2), track);
    EXPECT_EQ (pixel (image, bar.getBottom() - 1), track);
}

// A text is drawn in the colour above zone 2 from the scale's reference up, else white.
TEST_F (LevelMeterDrawingTest, ValueTextsTakeTheHighColourFromTheReferenceUp)
{
    struct Case
    {
        const char* name;
        float level;
        juce::Colour colour;
    };

    const Case cases[] = { { "full scale", 1.0f, high },
                           { "-20 dBFS", 0.1f, high },
                           { "-20.01 dBFS", dbToGain (-20.01f), juce::Colours::white } };

    setUpMeter (120, 300, false);

    for (const auto& c : cases)
    {
        // Each case resets the scale to K-20, with mid level and floor at -100, before analysing
        // its level.
        meter.setMeterScale (1, -100.0f, -100.0f); // K-20
        meter.analyse (test::constant (2, hop, c.level), 0);

        // Glyph cores are fully covered pixels of the text colour.
        const auto image = test::render (meter);
        const auto text = meter.getTextBounds()[0];
        // The text must contain no pixel of the other colour, so a text drawn in mixed colours
        // fails.
        const auto otherColour = c.colour == high ? juce::Colours::white : high;
        int inTextColour = 0;
        int inOtherColour = 0;

        for (int y = text.getY(); y < text.getBottom(); ++y)
            for (int x = text.getX(); x < text.getRight(); ++x)
            {
                inTextColour += image.getPixelAt (x, y) == c.colour ? 1 : 0;
                inOtherColour += image.getPixelAt (x, y) == otherColour ? 1 : 0;
            }

        // More than three fully covered pixels of the expected colour show that glyphs were drawn
        // in it.
        EXPECT_GT (inTextColour, 3) << c.name;
        EXPECT_EQ (inOtherColour, 0) << c.name;
    }
}

TEST_F (LevelMeterDrawingTest, TextsShowTheHeldPeakInScaleUnitsAndTheOverallPeak)
{
    struct Case
    {
        const char* name;
        int scale;
        float level;
        const char* valueText;
    };

    // In K-20 units, 0 dBFS reads 20.00, -20 dBFS reads 0.00 and -20.01 dBFS reads -0.01; on the
    // digital scale, 0.5 reads -6.02.
    const Case cases[] = { { "K-20 full scale", 1, 1.0f, "20.00" },
                           { "K-20 reference", 1, 0.1f, "0.00" },
                           { "K-20 below", 1, dbToGain (-20.01f), "-0.01" },
                           { "dB FS", 0, 0.5f, "-6.02" },
                           { "silence", 0, 0.0f, "-\xe2\x88\x9e" } };

    setUpMeter (90, 300, false);

    for (const auto& c : cases)
    {
        meter.setMeterScale (c.scale, -100.0f, -100.0f);
        meter.analyse (test::constant (2, hop, c.level), 0);
        // Both channels carry the same constant, so channel 1's text stands for both.
        EXPECT_EQ (meter.getValueText (1), juce::String (juce::CharPointer_UTF8 (c.valueText))) << c.name;
    }

    // After the silent last case, a 90-pixel meter's readout carries the number alone, without a
    // label.
    EXPECT_EQ (meter.getReadoutText(), "-" + juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x9e"))) << "90 px: the number only";

    // Calling setUpMeter again sets oversampling back to 1 and prepares the meter again at the
    // wider size, which leaves room for the label.
    setUpMeter (200, 300, false);
    meter.analyse (test::constant (2, hop, 0.5f), 0);
    EXPECT_EQ (meter.getReadoutText(), "Peak: -6.02");
    meter.setOversamplingFactor (4);
    // For a constant signal the oversampled value matches the sample peak; only the label changes.
    EXPECT_EQ (meter.getReadoutText(), "True peak: -6.02");
}

// The wrench is drawn in a light grey without a background of its own, in the
// bottom-left corner of a full meter only.
TEST_F (LevelMeterDrawingTest, OnlyTheFullMeterDrawsTheSettingsButtonInItsCorner)
{
    struct Case
    {
        const char* name;
        int width, height;
        bool compact;
        bool drawsButton;
        juce::Colour cornerColour;
    };

    // The compact meter's bar runs under the corner; the full meter's background does.
    const Case cases[] = { { "LevelMeter-full-settings-button", 120, 300, false, true, background },
                           { "LevelMeter-compact-no-button", 16, 300, true, false, low } };

    // Wrench pixels are matched to this grey within a tolerance of 2 per colour channel.
    const auto wrenchColour = juce::Colours::white.withBrightness (0.7f);

    for (const auto& c : cases)
    {
        setUpMeter (c.width, c.height, c.compact);
        meter.analyse (test::constant (2, hop, 0.5f), 0);

        const auto image = test::render (meter);
        test::saveForViewing (image, c.name);

        // A 28-pixel square, 4 pixels in from the left and flush with the bottom edge.
        const juce::Rectangle<int> corner (4, c.height - 28, 28, 28);
        int wrenchPixels = 0;

        for (int y = corner.getY(); y < corner.getBottom(); ++y)
            for (int x = corner.getX(); x < std::min (corner.getRight(), c.width); ++x)
                wrenchPixels += test::isNear (image.getPixelAt (x, y), wrenchColour, 2) ? 1 : 0;

        // More than five wrench-coloured pixels count as a drawn button; the count is printed on
        // failure.
        EXPECT_EQ (wrenchPixels > 5, c.drawsButton) << c.name << ": " << wrenchPixels;

        // The button draws no background of its own.
        EXPECT_EQ (image.getPixelAt (corner.getX() + 1, corner.getY() + 1), c.cornerColour) << c.name;
    }
}

} // namespace rimo::editor
