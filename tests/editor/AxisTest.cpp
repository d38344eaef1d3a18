/*
 * Tests the Axis component by its visible behaviour. It checks the tick labels and positions
 * chosen for a range, orientation and size in the stepped, decibel and custom label modes, and the
 * text of tick values. It checks where ticks, labels and title land in a rendered image, and how
 * range dragging and double clicks reach listeners. The fixture owns one Axis under a dark theme,
 * and its ticksOf helper sets orientation, then range, then size before reading the ticks.
 * Painting is checked by rendering the axis to an image and finding the brightest tick or label
 * colour in small areas.
 */
#include "editor/Axis.h"

#include "gui/themes/ColourIds.h"
#include "tests/editor/EditorTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace rimo::editor
{
namespace
{
    using test::mouseEvent;
    using test::render;

    // Each test gets a fresh Axis and theme; the theme is declared first, so it is constructed
    // before the axis and destroyed after it.
    class AxisTest : public ::testing::Test
    {
    protected:
        /** Labels and positions of the ticks of an axis with these settings. */
        std::vector<Axis::Tick> ticksOf (double minimum, double maximum, int orientation, int width, int height)
        {
            axis.setOrientation (orientation);
            axis.setRange (minimum, maximum);
            axis.setSize (width, height);
            // The ticks are read only after all three setters, so they reflect the final
            // orientation, range and size together.
            return axis.getTicks();
        }

        // Copies only the labels, so a whole tick list can be compared in order with
        // ElementsAreArray.
        static std::vector<juce::String> labelsOf (const std::vector<Axis::Tick>& ticks)
        {
            std::vector<juce::String> labels;

            for (const auto& tick : ticks)
                labels.push_back (tick.label);

            return labels;
        }

        test::ScopedDarkTheme theme;
        Axis axis;
    };

    // One stepped-mode case: a range drawn on a vertical axis of the given height, and the labels
    // expected in order.
    struct SteppedCase
    {
        double minimum;
        double maximum;
        int height;
        std::vector<const char*> labels;
    };

    // Vertical axes space their labels by the font height alone: two lines of
    // 12 px in each step.
    const SteppedCase steppedCases[] = {
        { -30.0, 0.0, 200, { "-30", "-25", "-20", "-15", "-10", "-5", "0" } },
        { 0.0, 1.0, 200, { "0.0", "0.2", "0.4", "0.6", "0.8", "1.0" } },
        { -0.5, 0.5, 200, { "-0.4", "-0.2", "0.0", "0.2", "0.4" } },
        { 0.25, 1.0, 200, { "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0" } },
        { -4.3, 103.0, 200, { "0", "20", "40", "60", "80", "100" } },
        { 100.0, 1000.0, 100, { "500", "1000" } },
    };

    // Ticks outside the range are dropped. For -4.3 .. 103 the labels run from 0 to 100, and over
    // 100 .. 1000 at 100 px the step is 500, so 500 is the first multiple inside.
    TEST_F (AxisTest, SteppedTicksForRangeAndSize)
    {
        for (const auto& c : steppedCases)
        {
            SCOPED_TRACE (juce::String (c.minimum) + " .. " + juce::String (c.maximum) + " over " + juce::String (c.height));
            const auto ticks = ticksOf (c.minimum, c.maximum, Axis::right, 48, c.height);
            EXPECT_THAT (labelsOf (ticks), ::testing::ElementsAreArray (c.labels.begin(), c.labels.end()));

            // Each tick's position is its labelled value as a fraction of the range: for 0.25 ..
            // 1.0 the "0.3" tick lies at (0.3 - 0.25) / 0.75 ≈ 0.067.
            for (const auto& tick : ticks)
                EXPECT_NEAR (tick.position, (tick.label.getDoubleValue() - c.minimum) / (c.maximum - c.minimum), 1.0e-6);
        }
    }

    // One level-axis case: a range from gainRangeDb up to 0 dB on a vertical axis of this height,
    // and the step in dB expected between labels.
    struct LevelAxisCase
    {
        int gainRangeDb;
        int height;
        int stepDb;
    };

    // The editor's level axis for each display range: 200 px at the smallest
    // editor, and 424 px.
    const LevelAxisCase levelAxisCases[] = {
        { -10, 200, 2 },
        { -20, 200, 5 },
        { -30, 200, 5 },
        { -40, 200, 5 },
        { -50, 200, 10 },
        { -60, 200, 10 },
        { -10, 424, 1 },
        { -20, 424, 2 },
        { -30, 424, 2 },
        { -40, 424, 5 },
        { -50, 424, 5 },
        { -60, 424, 5 },
    };

    TEST_F (AxisTest, LevelAxisStepsForEveryGainRange)
    {
        for (const auto& c : levelAxisCases)
        {
            SCOPED_TRACE (juce::String (c.gainRangeDb) + " dB over " + juce::String (c.height));
            const auto ticks = ticksOf (c.gainRangeDb, 0.0, Axis::right, 48, c.height);
            // Ticks run from the minimum to 0 dB inclusive, so -30 dB at a step of 5 gives 30 / 5
            // + 1 = 7 ticks.
            const auto count = -c.gainRangeDb / c.stepDb + 1;
            ASSERT_EQ (ticks.size(), static_cast<std::size_t> (count));

            for (int k = 0; k < count; ++k)
            {
                EXPECT_EQ (ticks[(size_t) k].label, juce::String (c.gainRangeDb + k * c.stepDb));
                // Tick k lies k steps above the minimum, so for -30 dB at a step of 5, tick 2 sits
                // at 10 / 30 ≈ 0.333.
                EXPECT_NEAR (ticks[(size_t) k].position, static_cast<float> (k * c.stepDb) / static_cast<float> (-c.gainRangeDb), 1.0e-6f);
            }
        }
    }

    // One time-axis case: the width of a horizontal axis over -5 .. 0, and the labels expected.
    struct TimeAxisCase
    {
        int width;
        std::vector<const char*> labels;
    };

    // Horizontal axes space their labels by the width of the widest end label in
    // Roboto 12 px ("-5.0", 17.0 px): 2.5 widths between labels. 464 px is the
    // editor's time axis at its smallest.
    const TimeAxisCase timeAxisCases[] = {
        { 200, { "-4", "-2", "0" } },
        { 400, { "-5", "-4", "-3", "-2", "-1", "0" } },
        { 464, { "-5.0", "-4.5", "-4.0", "-3.5", "-3.0", "-2.5", "-2.0", "-1.5", "-1.0", "-0.5", "0.0" } },
        { 680, { "-5.0", "-4.5", "-4.0", "-3.5", "-3.0", "-2.5", "-2.0", "-1.5", "-1.0", "-0.5", "0.0" } },
        { 1000, { "-5.0", "-4.5", "-4.0", "-3.5", "-3.0", "-2.5", "-2.0", "-1.5", "-1.0", "-0.5", "0.0" } },
    };

    // At 200 px the labels step by 2 and at 400 px by 1. From 464 px the step is 0.5 with one
    // decimal, and wider axes keep that step.
    TEST_F (AxisTest, TimeAxisTicksForWidth)
    {
        for (const auto& c : timeAxisCases)
        {
            SCOPED_TRACE (c.width);
            const auto ticks = ticksOf (-5.0, 0.0, Axis::bottom, c.width, 48);
            EXPECT_THAT (labelsOf (ticks), ::testing::ElementsAreArray (c.labels.begin(), c.labels.end()));

            for (const auto& tick : ticks)
                EXPECT_NEAR (tick.position, (tick.label.getDoubleValue() + 5.0) / 5.0, 1.0e-6);
        }
    }

    TEST_F (AxisTest, ZeroOrNegativeSizeHasNoTicks)
    {
        // Each size has zero or negative width or height; the origin does not matter.
        const juce::Rectangle<int> sizes[] = { { 0, 0, 0, 200 }, { 0, 0, 48, 0 }, { 0, 0, -5, 200 }, { 0, 0, 48, -1 } };

        // Every label mode is tried, and the custom tick gives custom mode something it could show
        // if sizes were ignored.
        for (const auto mode : { Axis::LabelMode::stepped, Axis::LabelMode::decibels, Axis::LabelMode::custom })
        {
            for (const auto& size : sizes)
            {
                SCOPED_TRACE (size.toString());
                axis.setCustomTicks ({ { "a", 0.5f } });
                axis.setLabelMode (mode);
                axis.setRange (-1.0, 1.0);
                axis.setBounds (size);
                EXPECT_TRUE (axis.getTickPositions().empty());
            }
        }

        // After the loop the axis is left at 48 x -1. Painting it into a transparent 8 x 8 image
        // must leave the centre pixel fully transparent.
        auto image = juce::Image (juce::Image::ARGB, 8, 8, true);
        juce::Graphics g (image);
        axis.paint (g);
        EXPECT_EQ (image.getPixelAt (4, 4).getAlpha(), 0);
    }

    // The number of decimals follows the step: steps of 1 or more show none, 0.5 and 0.1 show one,
    // and 0.05 shows two. Halves round away from zero (2.5 to "3", -2.5 to "-3"). The value itself
    // is not rounded to the step (1234 stays "1234"), and negative zero prints without a sign.
    TEST_F (AxisTest, TickValueText)
    {
        const struct
        {
            double value;
            double step;
            const char* text;
        } cases[] = {
            { 0.5, 0.5, "0.5" },
            { -30.0, 5.0, "-30" },
            { 2.5, 1.0, "3" },
            { -2.5, 1.0, "-3" },
            { 0.25, 0.05, "0.25" },
            { 1234.0, 100.0, "1234" },
            { 0.0, 0.1, "0.0" },
            { -0.0, 0.1, "0.0" },
        };

        for (const auto& c : cases)
            EXPECT_EQ (Axis::formatTickValue (c.value, c.step), c.text) << c.value << " step " << c.step;
    }

    // In decibel mode a range that crosses zero gets the minus-infinity label at amplitude 0, here
    // position 0.5. The same levels then repeat on each side, as negative amplitudes below zero
    // and positive ones above.
    TEST_F (AxisTest, DecibelTicksAcrossZeroStartAtMinusInfinity)
    {
        axis.setLabelMode (Axis::LabelMode::decibels);
        const auto ticks = ticksOf (-1.0, 1.0, Axis::right, 48, 200);

        EXPECT_THAT (labelsOf (ticks), ::testing::ElementsAre (juce::String (juce::CharPointer_UTF8 ("-\xe2\x88\x9e")), "-12",
                                                               "-6", "-2", "-12", "-6", "-2"));
        EXPECT_FLOAT_EQ (ticks[0].position, 0.5f);
        // -12 dB is an amplitude of 10^(-12/20) ≈ 0.251. It therefore lies at (1 - 0.251) / 2 ≈
        // 0.374 on the negative side and at (1 + 0.251) / 2 ≈ 0.626 on the positive side.
        EXPECT_NEAR (ticks[1].position, (1.0 - std::pow (10.0, -12.0 / 20.0)) / 2.0, 1.0e-6);
        EXPECT_NEAR (ticks[4].position, (1.0 + std::pow (10.0, -12.0 / 20.0)) / 2.0, 1.0e-6);
    }

    // A range of one sign has no minus-infinity tick. The positive range lists levels upward from
    // 0.001, which is -60 dB; the negative one lists them from -1, which is 0 dB, towards -0.001.
    TEST_F (AxisTest, DecibelTicksOfOneSign)
    {
        axis.setLabelMode (Axis::LabelMode::decibels);

        EXPECT_THAT (labelsOf (ticksOf (0.001, 1.0, Axis::right, 48, 200)),
                     ::testing::ElementsAre ("-60", "-18", "-12", "-8", "-5", "-3", "-1"));
        EXPECT_THAT (labelsOf (ticksOf (-1.0, -0.001, Axis::right, 48, 200)),
                     ::testing::ElementsAre ("0", "-2", "-4", "-6", "-9", "-13", "-20"));
    }

    // The range 3 .. 3 is empty, yet custom ticks still appear. With 24 px of spacing over 200 px,
    // "b" at 0.1 is within 0.12 of "a" and is dropped. "e" past the end is kept, and "f" is kept
    // although it lies below "e", being 0.2 away; order and positions stay as given.
    TEST_F (AxisTest, CustomTicksSkipThoseTooCloseToTheLastKept)
    {
        axis.setSize (48, 200);
        axis.setRange (3.0, 3.0);
        axis.setCustomTicks ({ { "a", 0.0f }, { "b", 0.1f }, { "c", 0.2f }, { "d", 0.5f }, { "e", 1.2f }, { "f", 1.0f } });

        EXPECT_THAT (labelsOf (axis.getTicks()), ::testing::ElementsAre ("a", "c", "d", "e", "f"));
        EXPECT_THAT (axis.getTickPositions(), ::testing::ElementsAre (0.0f, 0.2f, 0.5f, 1.2f, 1.0f));
    }

    //==============================================================================
    /** The largest value of channel (0 red, 1 green) inside area of image. */
    int brightest (const juce::Image& image, juce::Rectangle<int> area, int channel)
    {
        int result = 0;
        // Clipping to the image lets callers pass areas that reach past an edge; an area wholly
        // outside yields 0.
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                // Only red or green is read, because the tests colour ticks and labels so that one
                // channel tells them apart.
                result = std::max (result, static_cast<int> (channel == 0 ? pixel.getRed() : pixel.getGreen()));
            }

        return result;
    }

    // One orientation case: the side of the plot, the axis size, and the bands across the axis
    // where ticks, labels and title must appear.
    struct OrientationCase
    {
        int orientation;
        int width;
        int height;
        // Areas across the axis, in pixels from the tick side: ticks, labels, title.
        juce::Range<int> tickBand;
        juce::Range<int> labelBand;
        juce::Range<int> titleBand;
    };

    // Tick length 6, label gap 2, font height 12: the ticks stand against the plot,
    // labels beyond them and the title at the far side.
    const OrientationCase orientationCases[] = {
        { Axis::left, 80, 200, { 74, 80 }, { 40, 72 }, { 0, 13 } },
        { Axis::top, 200, 60, { 54, 60 }, { 42, 54 }, { 7, 20 } },
        { Axis::right, 80, 200, { 0, 6 }, { 8, 40 }, { 56, 69 } },
        { Axis::bottom, 200, 60, { 0, 6 }, { 6, 18 }, { 36, 49 } },
    };

    TEST_F (AxisTest, OrientationsPlaceTicksLabelsAndTitle)
    {
        for (const auto& c : orientationCases)
        {
            SCOPED_TRACE (c.orientation);
            // Ticks are drawn in opaque red and labels in opaque green, so the red channel finds
            // tick marks and the green channel finds label and title text.
            axis.setColour (gui::colourIds::axisTick, juce::Colour (0xffff0000));
            axis.setColour (gui::colourIds::axisLabel, juce::Colour (0xff00ff00));
            axis.setTitle ("Title");
            const auto ticks = ticksOf (-30.0, 0.0, c.orientation, c.width, c.height);
            const auto image = render (axis);
            const auto horizontal = c.orientation == Axis::top || c.orientation == Axis::bottom;
            const auto length = horizontal ? c.width : c.height;
            const auto pixelOf = [&] (float position) {
                // Ticks span the length less 17 px at each end, and vertical axes count from the
                // bottom. On a 200 px vertical axis, position 0 maps to pixel 183 and 0.5 to pixel
                // 100.
                const auto along = static_cast<float> (length - 34) * position + 17.0f;
                return static_cast<int> (horizontal ? along : static_cast<float> (length) - along);
            };
            // Builds a strip 2 * halfLength + 1 pixels long, centred on along and spanning the
            // given band across the axis.
            const auto area = [&] (int along, juce::Range<int> across, int halfLength) {
                return horizontal ? juce::Rectangle<int> (along - halfLength, across.getStart(), 2 * halfLength + 1, across.getLength())
                                  : juce::Rectangle<int> (across.getStart(), along - halfLength, across.getLength(), 2 * halfLength + 1);
            };

            // The range -30 .. 0 must yield at least three ticks, so that the checks between
            // neighbours have something to test.
            ASSERT_GE (ticks.size(), 3u);

            for (std::size_t i = 0; i < ticks.size(); ++i)
            {
                const auto o = pixelOf (ticks[i].position);
                EXPECT_GT (brightest (image, area (o, c.tickBand, 1), 0), 40) << "tick " << i;
                EXPECT_GT (brightest (image, area (o, c.labelBand, 6), 1), 100) << "label " << i;

                if (i + 1 < ticks.size())
                {
                    // Halfway between two ticks the tick band holds no red, so each tick is a
                    // separate mark rather than one continuous line.
                    const auto between = (o + pixelOf (ticks[i + 1].position)) / 2;
                    EXPECT_EQ (brightest (image, area (between, c.tickBand, 1), 0), 0) << "after tick " << i;
                }
            }

            // The title is centred along the axis. Finding green but no red in its band shows it
            // is drawn in the label colour.
            EXPECT_GT (brightest (image, area (length / 2, c.titleBand, 10), 1), 100) << "title";
            EXPECT_EQ (brightest (image, area (length / 2, c.titleBand, 10), 0), 0) << "title in the label colour";
        }
    }

    // A reversed range draws nothing, not even the custom tick or the title: with both colours
    // white, no green may appear anywhere in the image.
    TEST_F (AxisTest, ReversedRangePaintsNothing)
    {
        axis.setColour (gui::colourIds::axisTick, juce::Colours::white);
        axis.setColour (gui::colourIds::axisLabel, juce::Colours::white);
        axis.setTitle ("Title");
        axis.setCustomTicks ({ { "a", 0.5f } });
        ticksOf (0.0, -30.0, Axis::right, 48, 200);
        const auto image = render (axis);

        EXPECT_EQ (brightest (image, image.getBounds(), 1), 0);
    }

    //==============================================================================
    struct RecordingListener : Axis::Listener
    {
        // Records each reported range in order, so a test can check that a whole drag reports
        // exactly once.
        void rangeChanged (double minimum, double maximum) override { ranges.emplace_back (minimum, maximum); }
        void axisDoubleClicked() override { ++doubleClicks; }

        std::vector<std::pair<double, double>> ranges;
        int doubleClicks = 0;
    };

    TEST_F (AxisTest, ClicksPassThroughUnlessDraggingIsEnabled)
    {
        // Until range dragging is enabled, hitTest refuses points, so mouse clicks pass to
        // whatever lies beneath the axis.
        axis.setSize (200, 40);
        EXPECT_FALSE (axis.hitTest (100, 20));

        axis.setRangeDragging (true, -100.0, 0.0);
        EXPECT_TRUE (axis.hitTest (100, 20));
    }

    TEST_F (AxisTest, DraggingMovesTheRangeWithinItsLimits)
    {
        // The axis is 200 px wide with 17 px insets, so 166 px span -50 .. 0 and each pixel is 50
        // / 166 units. A drag from the middle shifts the whole range, capped by the limits -100 ..
        // 0. A drag starting at an end pixel (17 or 183) moves only that end, and the high end
        // stops at a span of 1.
        const struct
        {
            juce::Point<int> start;
            int pixelsMoved;
            double minimum;
            double maximum;
        } cases[] = {
            { { 100, 20 }, -20, -50.0 - 50.0 * 20 / 166, -50.0 * 20 / 166 }, // whole range
            { { 100, 20 }, 20, -50.0, 0.0 }, // stopped by the upper limit
            { { 17, 20 }, 20, -50.0 + 50.0 * 20 / 166, 0.0 }, // low end
            { { 183, 20 }, -200, -50.0, -49.0 }, // high end, down to the smallest span
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.start.toString() + " by " + juce::String (c.pixelsMoved));
            RecordingListener listener;
            axis.addListener (&listener);
            axis.setRangeDragging (true, -100.0, 0.0);
            // Dragging and the range are set again for each case, after the listener is added, so
            // the drag's single report is captured.
            ticksOf (-50.0, 0.0, Axis::bottom, 200, 40);

            axis.mouseDown (mouseEvent (axis, c.start, c.start));
            axis.mouseDrag (mouseEvent (axis, c.start + juce::Point<int> (c.pixelsMoved, 0), c.start));
            axis.mouseUp (mouseEvent (axis, c.start + juce::Point<int> (c.pixelsMoved, 0), c.start));

            // The whole gesture reports exactly one range, and afterwards the axis holds that same
            // range.
            ASSERT_EQ (listener.ranges.size(), 1u);
            EXPECT_NEAR (listener.ranges[0].first, c.minimum, 1.0e-9);
            EXPECT_NEAR (listener.ranges[0].second, c.maximum, 1.0e-9);
            EXPECT_EQ (axis.getRange(), listener.ranges[0]);
            axis.removeListener (&listener);
        }
    }

    TEST_F (AxisTest, DoubleClickIsReportedOnlyWhenDraggingIsEnabled)
    {
        RecordingListener listener;
        axis.addListener (&listener);
        axis.setSize (200, 40);

        // This double click comes before dragging is enabled and must not be reported; only the
        // second one counts.
        axis.mouseDoubleClick (mouseEvent (axis, { 100, 20 }, { 100, 20 }, {}, 2));
        axis.setRangeDragging (true, -100.0, 0.0);
        axis.mouseDoubleClick (mouseEvent (axis, { 100, 20 }, { 100, 20 }, {}, 2));

        EXPECT_EQ (listener.doubleClicks, 1);
        axis.removeListener (&listener);
    }
}
} // namespace rimo::editor
