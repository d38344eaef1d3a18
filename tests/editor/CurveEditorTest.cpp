/*
 * Tests a curve editor component that maps unit values to pixels, paints curves with fills, grid
 * lines and a theme-dependent shadow, and turns mouse events into listener calls for handles,
 * empty-area clicks and lasso selection. Each test runs on a fixture holding a 201 by 101 editor
 * with an opaque black background, created while a dark theme is in scope. Drawing tests render
 * the editor and compare pixel colours. Mouse tests call the editor's mouse handlers directly with
 * made-up events, and a listener records its callbacks as strings in the order they arrive. The
 * last test places the editor beside two axes and checks that grid lines and axis ticks line up,
 * both by their mapped positions and by the brightest pixels in the rendered image.
 */
#include "editor/CurveEditor.h"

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

    // Opaque black, so in the grid test any pixel not touched by a grid line reads zero in its
    // green channel.
    const juce::Colour background { 0xff000000 };
    const juce::Colour red { 0xffff0000 };
    const juce::Colour green { 0xff00ff00 };

    // Every test curve has a 3-pixel line, so the drawing tests can check for pixels that sit just
    // past the line's reach.
    Curve curveThrough (std::vector<juce::Point<float>> points, juce::Colour line, juce::Colour fill, float fillLevel = 0.0f)
    {
        Curve curve;
        curve.points = std::move (points);
        curve.lineColour = line;
        curve.fillColour = fill;
        curve.lineWidth = 3.0f;
        curve.fillLevel = fillLevel;
        return curve;
    }

    // Compares every pixel within a's size, then also requires both images to have the same
    // bounds.
    bool sameImages (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return a.getBounds() == b.getBounds();
    }

    class CurveEditorTest : public ::testing::Test
    {
    protected:
        // The test expectations give this size a drawing area of 200 by 100 pixels that starts one
        // pixel in: with no margins, value (0, 0) maps to pixel (1, 101) and value (1, 1) maps to
        // pixel (201, 1).
        CurveEditorTest()
        {
            editor.setSize (201, 101);
            editor.setColour (gui::colourIds::curveEditorBackground, background);
        }

        /** The pixel where a value point is drawn, truncated. */
        juce::Point<int> pixelOf (float x, float y) const { return editor.valueToPixel ({ x, y }).toInt(); }

        /** The editor's render with only curve in it. */
        juce::Image renderWith (const Curve& curve)
        {
            editor.setCurve (0, curve);
            return render (editor);
        }

        // Declared before the editor, so the theme is built first and destroyed only after the
        // editor is gone.
        test::ScopedDarkTheme theme;
        CurveEditor editor;
    };

    TEST_F (CurveEditorTest, ValuesMapToPixelsInsideTheMargins)
    {
        const struct
        {
            float horizontalMargin;
            float verticalMargin;
        } margins[] = { { 0.0f, 0.0f }, { 10.0f, 5.0f } };

        for (const auto& m : margins)
        {
            editor.setMargins (m.horizontalMargin, m.verticalMargin);

            // With margins of 10 and 5, value (0, 0) maps to pixel (11, 96) and value (1, 1) maps
            // to pixel (191, 6).
            EXPECT_EQ (editor.valueToPixel ({ 0.0f, 0.0f }), juce::Point<float> (1.0f + m.horizontalMargin, 101.0f - m.verticalMargin));
            EXPECT_EQ (editor.valueToPixel ({ 1.0f, 1.0f }), juce::Point<float> (201.0f - m.horizontalMargin, 1.0f + m.verticalMargin));
            // The mapping stops at a magnitude of 2 on each axis, so value (5, -7) lands on the
            // same pixel as (2, -2).
            EXPECT_EQ (editor.valueToPixel ({ 5.0f, -7.0f }), editor.valueToPixel ({ 2.0f, -2.0f }));

            for (const auto v : { 0.0f, 0.3f, 1.0f })
            {
                // Converting a value to a pixel and back must return the same value, to within
                // float rounding.
                const auto back = editor.pixelToValue (editor.valueToPixel ({ v, 1.0f - v }));
                EXPECT_NEAR (back.x, v, 1.0e-6f);
                EXPECT_NEAR (back.y, 1.0f - v, 1.0e-6f);
            }

            // Mapping a pixel back to a value clamps into the unit range, so pixels far outside
            // the area give the corners (0, 0) and (1, 1).
            EXPECT_EQ (editor.pixelToValue ({ -50.0f, 500.0f }), juce::Point<float> (0.0f, 0.0f));
            EXPECT_EQ (editor.pixelToValue ({ 500.0f, -50.0f }), juce::Point<float> (1.0f, 1.0f));
        }
    }

    TEST_F (CurveEditorTest, WithoutADrawingAreaEveryPixelIsTheOrigin)
    {
        for (const auto size : { 0, 1 })
        {
            // Sizes 0 and 1 leave no drawing area, and the test expects every pixel to map to the
            // origin instead of dividing by a zero span.
            editor.setSize (size, size);
            const auto value = editor.pixelToValue ({ 3.0f, 4.0f });
            EXPECT_EQ (value, juce::Point<float> (0.0f, 0.0f));
        }

        editor.setSize (0, 0);
        auto image = juce::Image (juce::Image::ARGB, 8, 8, true);
        juce::Graphics g (image);
        // At zero size, painting must leave the transparent image untouched.
        editor.paint (g);
        EXPECT_EQ (image.getPixelAt (4, 4).getAlpha(), 0);
    }

    TEST_F (CurveEditorTest, TwoPointCurveSpansEdgeToEdge)
    {
        // The curve's points run only from 0.3 to 0.7, but the line is expected across the whole
        // width, from x = 8 to x = 198.
        const auto image = renderWith (curveThrough ({ { 0.3f, 0.5f }, { 0.7f, 0.5f } }, red, {}));
        const auto row = pixelOf (0.0f, 0.5f).y;

        for (const auto x : { 8, 50, 100, 150, 198 })
            EXPECT_EQ (image.getPixelAt (x, row), red) << x;

        // Ten pixels above or below, the background shows, so the line is drawn as a thin
        // horizontal line and not as a band.
        EXPECT_EQ (image.getPixelAt (100, row - 10), background);
        EXPECT_EQ (image.getPixelAt (100, row + 10), background);
    }

    TEST_F (CurveEditorTest, CurvesOfFewerThanTwoPointsOrNoColourDrawNothing)
    {
        // A render with no curve set, used as the reference for the cases that should draw
        // nothing.
        const auto empty = render (editor);

        // A single point draws nothing, even with a fill colour.
        EXPECT_TRUE (sameImages (renderWith (curveThrough ({ { 0.5f, 0.5f } }, red, green)), empty));
        // Two points with a fully transparent line and fill also draw nothing.
        EXPECT_TRUE (sameImages (renderWith (curveThrough ({ { 0.0f, 0.5f }, { 1.0f, 0.7f } }, juce::Colours::transparentWhite,
                                                           juce::Colours::transparentBlack)),
                                 empty));
    }

    TEST_F (CurveEditorTest, FillReachesItsFillLevel)
    {
        const struct
        {
            const char* name;
            juce::Colour line;
            float fillLevel;
            juce::Colour above;
            juce::Colour below;
        } cases[] = {
            { "fill up", juce::Colours::transparentBlack, 1.0f, green, background },
            { "fill down", juce::Colours::transparentBlack, 0.0f, background, green },
            // The fill is drawn over the line.
            { "fill over a line", red, 0.0f, background, green },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto image = renderWith (curveThrough ({ { 0.0f, 0.5f }, { 1.0f, 0.5f } }, c.line, green, c.fillLevel));
            const auto row = pixelOf (0.0f, 0.5f).y;

            // Row 8 is near the top edge and row 98 near the bottom, so a fill level of 1 fills
            // from the curve up to the top and a fill level of 0 fills down to the bottom.
            EXPECT_EQ (image.getPixelAt (100, 8), c.above);
            // Four rows away is beyond a 3-pixel line, so even with a red line these rows show
            // only fill or background.
            EXPECT_EQ (image.getPixelAt (100, row - 4), c.above);
            EXPECT_EQ (image.getPixelAt (100, row + 4), c.below);
            EXPECT_EQ (image.getPixelAt (100, 98), c.below);
        }
    }

    TEST_F (CurveEditorTest, TransparentLineLeavesOnlyTheFill)
    {
        const auto image = renderWith (curveThrough ({ { 0.0f, 0.5f }, { 1.0f, 0.5f } }, juce::Colours::transparentBlack, green));
        const auto row = pixelOf (0.0f, 0.5f).y;

        // A 3-pixel line would reach the row above the curve.
        EXPECT_EQ (image.getPixelAt (100, row - 2), background);
        // One row below the curve is already inside the fill.
        EXPECT_EQ (image.getPixelAt (100, row + 1), green);
    }

    TEST_F (CurveEditorTest, ValuesBeyondTwoDrawLikeTwo)
    {
        const auto peakAt = [this] (float value) { return renderWith (curveThrough ({ { 0.0f, 0.0f }, { 0.5f, value }, { 1.0f, 0.0f } }, red, green)); };

        // A peak of 5 renders exactly like a peak of 2, while 1.5 renders differently, so clamping
        // happens at 2 and not lower.
        EXPECT_TRUE (sameImages (peakAt (5.0f), peakAt (2.0f)));
        EXPECT_FALSE (sameImages (peakAt (1.5f), peakAt (2.0f)));
    }

    TEST_F (CurveEditorTest, GridLinesSitAtTheMappedPixels)
    {
        editor.setColour (gui::colourIds::curveEditorGrid, juce::Colours::white);
        // The first list holds y values, drawn as horizontal lines at 0.25 and 0.75; the second
        // holds x values, drawn as one vertical line at 0.5.
        editor.setGridLines ({ 0.25f, 0.75f }, { 0.5f });
        const auto image = render (editor);
        const auto brightnessAt = [&] (int x, int y) { return image.getPixelAt (x, y).getGreen(); };
        const auto gridPixel = pixelOf (0.5f, 0.25f);

        // The line can fall on the truncated pixel or the one before it, so either row may carry
        // the brightness; three or four pixels away must stay dark.
        EXPECT_GT (std::max (brightnessAt (40, gridPixel.y - 1), brightnessAt (40, gridPixel.y)), 40);
        EXPECT_GT (std::max (brightnessAt (40, pixelOf (0.0f, 0.75f).y - 1), brightnessAt (40, pixelOf (0.0f, 0.75f).y)), 40);
        EXPECT_EQ (brightnessAt (40, gridPixel.y + 3), 0);
        EXPECT_EQ (brightnessAt (40, gridPixel.y - 4), 0);
        EXPECT_GT (std::max (brightnessAt (gridPixel.x - 1, 40), brightnessAt (gridPixel.x, 40)), 40);
        EXPECT_EQ (brightnessAt (gridPixel.x + 3, 40), 0);
        EXPECT_EQ (brightnessAt (gridPixel.x - 4, 40), 0);
    }

    // A dark theme whose shadow colour is fully transparent, used to check that the shadow follows
    // the theme's shadow colour.
    class ShadowlessTheme : public gui::DarkTheme
    {
    public:
        ShadowlessTheme()
            : gui::DarkTheme (localization::Language::English)
        {}
        juce::Colour getShadowColour() const override { return juce::Colours::transparentBlack; }
    };

    TEST_F (CurveEditorTest, ShadowOnlyFromAThemeWithAShadowColour)
    {
        const juce::Colour grey { 0xff808080 };
        editor.setColour (gui::colourIds::curveEditorBackground, grey);
        ShadowlessTheme shadowless;
        juce::LookAndFeel_V4 plain;

        const struct
        {
            const char* name;
            juce::LookAndFeel* lookAndFeel;
            bool shadow;
        } cases[] = { { "dark theme", nullptr, true }, { "no shadow colour", &shadowless, false }, { "not a theme", &plain, false } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            editor.setLookAndFeel (c.lookAndFeel);
            const auto image = render (editor);

            // Pixel (3, 50) is near the left edge and (100, 3) near the top edge; a shadow darkens
            // both below the grey background, while the centre stays exactly grey.
            EXPECT_EQ (image.getPixelAt (3, 50).getBrightness() < grey.getBrightness(), c.shadow);
            EXPECT_EQ (image.getPixelAt (100, 3).getBrightness() < grey.getBrightness(), c.shadow);
            EXPECT_EQ (image.getPixelAt (100, 50), grey);
        }

        // JUCE look-and-feels must not be destroyed while a component still uses them, and
        // shadowless and plain are local to this test.
        editor.setLookAndFeel (nullptr);
    }

    //==============================================================================
    struct RecordingListener : CurveEditor::Listener
    {
        void handlePressed (CurveEditor&, int id, const CurveEditor::Handle&) override { record ("pressed " + juce::String (id)); }
        void handleReleased (CurveEditor&, int id, const CurveEditor::Handle&) override { record ("released " + juce::String (id)); }
        void handleChanged (CurveEditor&, int id, CurveEditor::Handle&) override { record ("changed " + juce::String (id)); }
        void selectionChanged (CurveEditor&, int id) override { record ("selected " + juce::String (id)); }
        void handleDoubleClicked (CurveEditor&, int id, const CurveEditor::Handle&) override { record ("double " + juce::String (id)); }
        void emptyAreaDoubleClicked (CurveEditor&, juce::Point<float> value) override { record ("empty double", value); }
        void emptyAreaClicked (CurveEditor&, juce::Point<float> value, juce::ModifierKeys) override { record ("empty click", value); }
        void readoutTextRequested (CurveEditor&, juce::Point<float>, juce::String&) override { record ("readout"); }

        // Calls that carry no value reset lastValue to (0, 0), so lastValue always belongs to the
        // latest call.
        void record (const juce::String& call, juce::Point<float> value = {})
        {
            calls.push_back (call);
            lastValue = value;
        }

        std::vector<juce::String> calls;
        juce::Point<float> lastValue;
    };

    TEST_F (CurveEditorTest, WithoutHandlesAClickOnlyReportsAnEmptyAreaClick)
    {
        RecordingListener listener;
        editor.addListener (&listener);
        const juce::Point<int> point { 51, 76 };

        // With no handles set, a press and release are reported only as one empty-area click, at
        // the value under the pointer.
        editor.mouseDown (mouseEvent (editor, point, point));
        editor.mouseUp (mouseEvent (editor, point, point));
        EXPECT_THAT (listener.calls, ::testing::ElementsAre ("empty click"));
        EXPECT_EQ (listener.lastValue, editor.pixelToValue (point.toFloat()));

        listener.calls.clear();
        editor.mouseDoubleClick (mouseEvent (editor, point, point, {}, 2));
        // Of these two double-click events, the test expects only the first to be reported.
        editor.mouseDoubleClick (mouseEvent (editor, point, point, {}, 3));
        EXPECT_THAT (listener.calls, ::testing::ElementsAre ("empty double"));
        editor.removeListener (&listener);
    }

    TEST_F (CurveEditorTest, HandleMovesOnlyAfterADragOfFourPixels)
    {
        RecordingListener listener;
        editor.addListener (&listener);
        CurveEditor::Handle handle;
        handle.x = 0.5f;
        handle.y = 0.5f;
        handle.size = 6.0f;
        // A handle of size 6 at the centre: a point 2 pixels right and 2 up counts as a hit, but a
        // point 6 pixels to the right does not.
        editor.setHandle (3, handle);
        const auto centre = pixelOf (0.5f, 0.5f);
        ASSERT_EQ (editor.findHandleAt (centre + juce::Point<int> (2, -2)), 3);
        ASSERT_EQ (editor.findHandleAt (centre + juce::Point<int> (6, 0)), -1);

        editor.mouseDown (mouseEvent (editor, centre, centre));
        // Two drags of 3 pixels stay under the threshold, so the handle keeps its value.
        editor.mouseDrag (mouseEvent (editor, centre + juce::Point<int> (3, 0), centre));
        editor.mouseDrag (mouseEvent (editor, centre + juce::Point<int> (3, 0), centre));
        EXPECT_FLOAT_EQ (editor.getHandle (3).x, 0.5f);

        const auto target = centre + juce::Point<int> (20, 10);
        // The first drag past the threshold still leaves the value unchanged; the handle moves
        // only on the next drag.
        editor.mouseDrag (mouseEvent (editor, target, centre));
        EXPECT_FLOAT_EQ (editor.getHandle (3).x, 0.5f);
        editor.mouseDrag (mouseEvent (editor, target, centre));
        editor.mouseUp (mouseEvent (editor, target, centre));

        // The press was on the handle's centre, so the handle ends exactly at the value under the
        // release point. The expected calls are selection, press, one change for each of the two
        // long drags, then release.
        EXPECT_EQ (juce::Point<float> (editor.getHandle (3).x, editor.getHandle (3).y), editor.pixelToValue (target.toFloat()));
        EXPECT_THAT (listener.calls, ::testing::ElementsAre ("selected 3", "pressed 3", "changed 3", "changed 3", "released 3"));
        editor.removeListener (&listener);
    }

    TEST_F (CurveEditorTest, LassoSelectsTheSelectableHandlesInside)
    {
        editor.setLassoEnabled (true);
        CurveEditor::Handle handle;
        handle.size = 4.0f;
        handle.selectable = true;
        handle.x = 0.2f;
        handle.y = 0.5f;
        editor.setHandle (1, handle);
        handle.x = 0.8f;
        editor.setHandle (2, handle);
        const juce::Point<int> start { 5, 5 };

        editor.mouseDown (mouseEvent (editor, start, start));
        // The lasso from (5, 5) to (100, 95) covers the handle at x = 0.2, near pixel 41, but not
        // the one at x = 0.8, near pixel 161. Selection is expected to be set during the drag,
        // before mouseUp.
        editor.mouseDrag (mouseEvent (editor, { 100, 95 }, start));

        EXPECT_TRUE (editor.getHandle (1).selected);
        EXPECT_FALSE (editor.getHandle (2).selected);
        editor.mouseUp (mouseEvent (editor, { 100, 95 }, start));
    }

    //==============================================================================
    TEST_F (CurveEditorTest, AxisTicksLineUpWithTheGrid)
    {
        // The product editor's layout at its smallest size: the history display, the
        // level axis to its right (beyond the meters) and the time axis below it.
        juce::Component editorArea;
        editorArea.setSize (680, 424);
        CurveEditor history;
        Axis levelAxis;
        Axis timeAxis;
        editorArea.addAndMakeVisible (history);
        editorArea.addAndMakeVisible (levelAxis);
        editorArea.addAndMakeVisible (timeAxis);
        history.setBounds (160, 64, 432, 168);
        levelAxis.setBounds (624, 48, 48, 200);
        timeAxis.setBounds (144, 232, 464, 48);
        levelAxis.setOrientation (Axis::right);
        levelAxis.setRange (-30.0, 0.0);
        levelAxis.setTitle ("Output level & change (dB)");
        timeAxis.setOrientation (Axis::bottom);
        timeAxis.setRange (-5.0, 0.0);
        timeAxis.setTitle ("Time (s)");
        // The axes' tick positions are passed straight in as grid values, so the grid lines land
        // wherever the editor maps those values.
        history.setGridLines (levelAxis.getTickPositions(), timeAxis.getTickPositions());

        audio::Signal<float> level (1, 250);
        audio::Signal<float> change (1, 250);

        for (int i = 0; i < 250; ++i)
        {
            level.getWritePointer (0)[i] = 0.42f + 0.03f * std::sin (static_cast<float> (i) * 0.2f);
            change.getWritePointer (0)[i] = 0.92f + 0.02f * std::sin (static_cast<float> (i) * 0.05f);
        }

        // The level curve sits near 0.42 and fills down to the bottom; the change curve sits near
        // 0.92 and, with a fill level of 1, fills up to the top.
        history.setCurve (0, Curve (level, juce::Colours::transparentBlack, juce::Colour (0x80eeac18), 1.0f));
        Curve changeCurve (change, juce::Colours::transparentBlack, juce::Colour (0x80cd5c5c), 1.0f);
        changeCurve.fillLevel = 1.0f;
        history.setCurve (1, changeCurve);

        auto image = juce::Image (juce::Image::ARGB, 680, 424, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff454954));
            // Paints the whole layout over an opaque backdrop, the same way it appears on screen,
            // and saves it so the result can be inspected.
            editorArea.paintEntireComponent (g, true);
        }
        test::saveForViewing (image, "CurveEditorTest-AxisBesideHistory");

        // Of the five pixels centred on a point, stepping by step, the brightest.
        const auto brightestNear = [&] (juce::Point<int> around, juce::Point<int> step) {
            // Only a strictly brighter pixel replaces the current best, so on ties the result
            // stays at the centre point.
            auto best = around;

            for (int k = -2; k <= 2; ++k)
                if (image.getPixelAt (around.x + k * step.x, around.y + k * step.y).getBrightness()
                    > image.getPixelAt (best.x, best.y).getBrightness())
                    best = around + step * k;

            return best;
        };
        const juce::Point<int> down { 0, 1 };
        const juce::Point<int> across { 1, 0 };

        const auto levelTicks = levelAxis.getTickPositions();
        ASSERT_EQ (levelTicks.size(), 7u);

        // Inner ticks: the end lines fall on the display's outline.
        for (std::size_t i = 1; i + 1 < levelTicks.size(); ++i)
        {
            // The history display's top is at 64 in the area, so adding 64 turns its local pixel
            // into area coordinates.
            const auto gridY = 64.0f + history.valueToPixel ({ 0.0f, levelTicks[i] }).y;
            // Measured upward from the level axis's bottom edge at 48 + 200 in area coordinates.
            const auto tickY = 48.0f + 200.0f - 166.0f * levelTicks[i] - 17.0f;
            EXPECT_NEAR (gridY, tickY, 1.0f) << i;
            // Column 300 lies inside the history display and column 626 inside the level axis; the
            // brightest rows near the grid line and near the tick must agree to within one pixel.
            EXPECT_LE (std::abs (brightestNear ({ 300, static_cast<int> (gridY) }, down).y
                                 - brightestNear ({ 626, static_cast<int> (tickY) }, down).y),
                       1)
                << i;
        }

        const auto timeTicks = timeAxis.getTickPositions();
        ASSERT_EQ (timeTicks.size(), 11u);

        // As with the level ticks, the two end ticks are skipped.
        for (std::size_t i = 1; i + 1 < timeTicks.size(); ++i)
        {
            // The history display's left edge is at 160 and the time axis's left edge is at 144 in
            // area coordinates.
            const auto gridX = 160.0f + history.valueToPixel ({ timeTicks[i], 0.0f }).x;
            const auto tickX = 144.0f + 17.0f + 430.0f * timeTicks[i];
            EXPECT_NEAR (gridX, tickX, 1.0f) << i;
            // Row 150 lies inside the history display and row 234 inside the time axis.
            EXPECT_LE (std::abs (brightestNear ({ static_cast<int> (gridX), 150 }, across).x
                                 - brightestNear ({ static_cast<int> (tickX), 234 }, across).x),
                       1)
                << i;
        }
    }
}
} // namespace rimo::editor
