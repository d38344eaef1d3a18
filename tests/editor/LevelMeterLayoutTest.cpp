/*
 * Checks LevelMeterLayout::compute as a function of width, height, channel count, compact flag and
 * bar direction. Every rectangle it returns, and its axis margin, is compared with one row of a
 * table. The table covers full and compact meters in both directions, mono, a meter narrower than
 * its axis, zero channels, and zero or negative sizes. A second test squeezes eight channels until
 * the bar thickness would drop below one pixel.
 */
#include "editor/LevelMeterLayout.h"

#include <gtest/gtest.h>

#include <vector>

using rimo::editor::LevelMeterLayout;
using Rect = juce::Rectangle<int>;
using Rects = std::vector<Rect>;

namespace
{
struct LayoutCase
{
    const char* name;
    int width, height, numChannels;
    bool compact, verticalBars;
    // One rectangle per channel. Compact rows keep zero-depth clip and text rectangles instead of
    // dropping them, and non-positive sizes give empty vectors.
    Rects bars, clips, texts;
    // Compact rows expect an empty readout and an axis that is zero wide when vertical or zero
    // high when horizontal.
    Rect readout, axis;
    // 13 for every full meter and 2 for every compact one in the table; 0 when the width or height
    // is not positive.
    int axisMargin;
};

// Full vertical meters: axis 30, margin 12, inset 8, texts 18, clips 4 deep.
// Full horizontal meters: axis 18, margin 12, inset 8, texts 36, gaps 8.
// Compact meters: margin 1, gaps 1, nothing else.
const std::vector<LayoutCase> layoutCases {
    // Pitch (120 - 12 - 30) / 2 = 39; bars 27 wide, from y 20 down to 300 - 16 - 24 - 18.
    { "vertical", 120, 300, 2, false, true, { { 42, 20, 27, 242 }, { 81, 20, 27, 242 } }, { { 42, 12, 27, 4 }, { 81, 12, 27, 4 } }, { { 39, 262, 33, 18 }, { 78, 262, 33, 18 } }, { 30, 282, 90, 18 }, { 12, 8, 30, 266 }, 13 },
    { "vertical, mono", 60, 200, 1, false, true, { { 42, 20, 6, 142 } }, { { 42, 12, 6, 4 } }, { { 39, 162, 12, 18 } }, { 30, 182, 30, 18 }, { 12, 8, 30, 166 }, 13 },
    // Thickness (80 - 24 - 8 - 18 - 8) / 2 = 11; length 300 - 24 - 36 - 8.
    { "horizontal", 300, 80, 2, false, false, { { 48, 12, 232, 11 }, { 48, 31, 232, 11 } }, { { 284, 12, 4, 11 }, { 284, 31, 4, 11 } }, { { 12, 12, 32, 11 }, { 12, 31, 32, 11 } }, { 18, 62, 282, 18 }, { 36, 42, 256, 18 }, 13 },
    // Pitch (16 - 1) / 2 = 7.
    { "compact vertical", 16, 120, 2, true, true, { { 1, 1, 6, 118 }, { 8, 1, 6, 118 } }, { { 1, 1, 6, 0 }, { 8, 1, 6, 0 } }, { { -2, 119, 12, 0 }, { 5, 119, 12, 0 } }, {}, { 1, 0, 0, 120 }, 2 },
    // Thickness (20 - 2 - 1) / 2 = 8.
    { "compact horizontal", 200, 20, 2, true, false, { { 1, 1, 198, 8 }, { 1, 10, 198, 8 } }, { { 203, 1, 0, 8 }, { 203, 10, 0, 8 } }, { { 1, 1, -4, 8 }, { 1, 10, -4, 8 } }, {}, { 0, 19, 200, 0 }, 2 },
    // The readout starts at the meter's right edge and reaches as far past it as the axis does.
    { "narrower than its axis", 20, 100, 1, false, true, { { 42, 20, 1, 42 } }, { { 42, 12, 1, 4 } }, { { 39, 62, 7, 18 } }, { 20, 82, 10, 18 }, { 12, 8, 30, 66 }, 13 },
    { "no channels", 120, 300, 0, false, true, {}, {}, {}, { 30, 282, 90, 18 }, { 12, 8, 30, 266 }, 13 },
    { "no width", 0, 300, 2, false, true, {}, {}, {}, {}, {}, 0 },
    { "no height", 120, 0, 2, true, false, {}, {}, {}, {}, {}, 0 },
    { "negative size", -5, -5, 2, false, true, {}, {}, {}, {}, {}, 0 },
};
} // namespace

TEST (LevelMeterLayoutTest, PlacesBarsClipsTextsReadoutAndAxis)
{
    for (const auto& expected : layoutCases)
    {
        // Tags every failure inside this loop iteration with the case name.
        SCOPED_TRACE (expected.name);
        const auto layout = LevelMeterLayout::compute (expected.width, expected.height, expected.numChannels,
                                                       expected.compact, expected.verticalBars);

        EXPECT_EQ (layout.barBounds, expected.bars);
        EXPECT_EQ (layout.clipBounds, expected.clips);
        EXPECT_EQ (layout.textBounds, expected.texts);
        EXPECT_EQ (layout.readoutBounds, expected.readout);
        EXPECT_EQ (layout.axisBounds, expected.axis);
        EXPECT_EQ (layout.axisMargin, expected.axisMargin);
    }
}

TEST (LevelMeterLayoutTest, BarsTooThinForTwoPixelsKeepOne)
{
    const struct
    {
        const char* name;
        int width, height;
        bool verticalBars;
    } cases[] = {
        // Pitch (100 - 42) / 8 = 7, less the 12-pixel margin.
        { "vertical", 100, 300, true },
        // (80 - 24 - 7 * 8 - 18 - 8) / 8 is below zero.
        { "horizontal", 300, 80, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Eight channels in full mode leave too little room for bars two pixels thick in either
        // direction.
        const auto layout = LevelMeterLayout::compute (c.width, c.height, 8, false, c.verticalBars);
        ASSERT_EQ (layout.barBounds.size(), 8u);

        for (std::size_t i = 0; i < 8; ++i)
        {
            const auto bar = layout.barBounds[i];
            // Vertically the step is the 7-pixel pitch; horizontally it is the 1-pixel bar plus
            // the 8-pixel gap.
            const auto along = static_cast<int> (i) * (c.verticalBars ? 7 : 9);
            EXPECT_EQ (c.verticalBars ? bar.getWidth() : bar.getHeight(), 1) << i;
            // Vertical bars start at x 42, which is the 12-pixel margin plus the 30-pixel axis;
            // horizontal bars start at the 12-pixel margin.
            EXPECT_EQ (c.verticalBars ? bar.getX() : bar.getY(), (c.verticalBars ? 42 : 12) + along) << i;
        }
    }
}
