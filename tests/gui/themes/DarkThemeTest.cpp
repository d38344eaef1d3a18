/*
 * Checks the dark theme's colour table and how it draws. Drawing tests use the ThemeTest fixture,
 * which supplies the theme and its palette. Each draws one operation into an image with drawnImage
 * and samples pixels at positions worked out from the drawing's geometry. Components passed to a
 * drawing call get the theme as their look first, so their colour lookups go through it, and they
 * are detached at the end of the test. A closing test renders the full control gallery and checks
 * the background gradient, the disabled rotary and the power icon colours.
 */
#include "gui/themes/DarkTheme.h"
#include "gui/themes/ColourIds.h"
#include "gui/themes/Icons.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/ThemeColourTable.h"
#include "tests/gui/ThemeGallery.h"

#include <gtest/gtest.h>

#include <functional>

using rimo::gui::DarkTheme;
using rimo::localization::Language;
using rimo::test::isNear;
using rimo::test::ScopedTypefaceFolder;
namespace ids = rimo::gui::colourIds;

TEST (DarkThemeTest, ColourTable)
{
    const ScopedTypefaceFolder noTypefaces;
    DarkTheme theme (Language::English);
    // Every colour id in the shared table must match its dark column.
    rimo::test::expectColourTable (theme, &rimo::test::ThemeColourRow::dark);
}

namespace
{
struct DarkThemeDrawingTest : rimo::test::ThemeTest<DarkTheme>
{
};

const auto drawn = rimo::test::drawnImage;

// True when every pixel is fully transparent; it stops at the first pixel that is not.
bool isBlank (const juce::Image& image)
{
    for (auto y = 0; y < image.getHeight(); ++y)
        for (auto x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}

/** The pixel of image inside area that is most opaque. */
juce::Colour mostOpaquePixel (const juce::Image& image, juce::Rectangle<int> area)
{
    // Starts transparent and replaces only on strictly higher alpha. So the first of several
    // equally opaque pixels wins, and an empty or fully transparent area gives transparent black.
    juce::Colour best (0x00000000);

    for (auto y = area.getY(); y < area.getBottom(); ++y)
        for (auto x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt (x, y);

    return best;
}
}

TEST_F (DarkThemeDrawingTest, ZeroAndNegativeSizesDrawNothing)
{
    juce::Slider slider;
    juce::ComboBox box;
    juce::ScrollBar scrollBar (true);
    juce::GroupComponent group;
    juce::TableHeaderComponent header;
    juce::Toolbar toolbar;
    double progress = 0.5;
    juce::ProgressBar bar (progress);
    juce::DocumentWindow window ("window", juce::Colours::grey, 0, false);

    // The theme becomes the look of every component, so drawing calls that read their colours get
    // the theme's colours.
    for (auto* component : std::initializer_list<juce::Component*> { &slider, &box, &scrollBar, &group, &header, &toolbar, &bar, &window })
        component->setLookAndFeel (&theme);

    slider.setSliderStyle (juce::Slider::LinearVertical);

    using Draw = std::function<void (juce::Graphics&, int, int)>;
    // Each entry draws one control at the width and height passed in, using that size wherever the
    // call takes one.
    const std::pair<const char*, Draw> operations[] = {
        { "background", [&] (auto& g, int w, int h) { theme.drawBackground (g, w, h); } },
        { "header", [&] (auto& g, int w, int h) { theme.drawHeader (g, w, h, 100, "Brink", "Track", juce::Colours::red); } },
        { "scroll bar button", [&] (auto& g, int w, int h) { theme.drawScrollbarButton (g, scrollBar, w, h, 0, true, false, false); } },
        { "scroll bar", [&] (auto& g, int w, int h) { theme.drawScrollbar (g, scrollBar, 0, 0, w, h, true, 0, 10, false, false); } },
        { "popup menu", [&] (auto& g, int w, int h) { theme.drawPopupMenuBackground (g, w, h); } },
        { "combo box", [&] (auto& g, int w, int h) { theme.drawComboBox (g, w, h, false, 0, 0, w, h, box); } },
        { "slider groove", [&] (auto& g, int w, int h) { theme.drawLinearSliderBackground (g, 0, 0, w, h, 5, 0, 10, juce::Slider::LinearVertical, slider); } },
        { "slider thumb", [&] (auto& g, int w, int h) { theme.drawLinearSliderThumb (g, 0, 0, w, h, 5, 0, 10, juce::Slider::LinearVertical, slider); } },
        { "rotary", [&] (auto& g, int w, int h) { theme.drawRotarySlider (g, 0, 0, w, h, 0.5f, 1.0f, 5.0f, slider); } },
        { "group", [&] (auto& g, int w, int h) { theme.drawGroupComponentOutline (g, w, h, "Group", juce::Justification::left, group); } },
        { "table column", [&] (auto& g, int w, int h) { theme.drawTableHeaderColumn (g, header, "Name", 1, w, h, true, true, 0); } },
        { "toolbar", [&] (auto& g, int w, int h) { theme.paintToolbarBackground (g, w, h, toolbar); } },
        { "progress bar", [&] (auto& g, int w, int h) { theme.drawProgressBar (g, bar, w, h, 0.5, "50%"); } },
        { "title bar", [&] (auto& g, int w, int h) { theme.drawDocumentWindowTitleBar (window, g, w, h, 0, w, nullptr, true); } },
    };

    for (const auto& [name, draw] : operations)
        for (const auto& [w, h] : { std::pair { 0, 20 }, std::pair { 20, 0 }, std::pair { -5, -5 } })
            EXPECT_TRUE (isBlank (drawn (20, 20, [&, w = w, h = h, &draw = draw] (auto& g) { draw (g, w, h); }))) << name << " " << w << " x " << h;

    for (auto* component : std::initializer_list<juce::Component*> { &slider, &box, &scrollBar, &group, &header, &toolbar, &bar, &window })
        component->setLookAndFeel (nullptr);
}

TEST_F (DarkThemeDrawingTest, ScrollBarButtonCaretKeepsAQuarterOfTheHeightClear)
{
    juce::ScrollBar scrollBar (true);

    struct Case
    {
        int height;
        bool caretInTopRow;
    };

    // The caret (black) is fitted into the button less height / 4 on every side:
    // 2 pixels at height 8, nothing at height 2, where it reaches the top row.
    for (const auto& c : { Case { 8, false }, Case { 2, true } })
    {
        const auto image = drawn (40, c.height, [&] (auto& g) { theme.drawScrollbarButton (g, scrollBar, 40, c.height, 1, true, false, false); });
        const auto background = image.getPixelAt (3, 0), middle = image.getPixelAt (20, 0);
        // The caret is black, so the top row at x = 20 is more than 0.1 darker than the background
        // at x = 3 only when the caret reaches that row.
        EXPECT_EQ (middle.getBrightness() < background.getBrightness() - 0.1f, c.caretInTopRow) << c.height;
    }
}

TEST_F (DarkThemeDrawingTest, ScrollBarThumbLengthIsAtLeastTwo)
{
    juce::ScrollBar scrollBar (true);
    scrollBar.setLookAndFeel (&theme);
    // A transparent track means only thumb pixels have alpha, so counting them in column 10 gives
    // the thumb's length.
    scrollBar.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0x00000000));

    struct Case
    {
        int thumbSize, expectedLength;
    };

    // The thumb starts at 10, and the lengths fit the thumb size minus 8 with a floor of 2: 4 and
    // 10 give 2, 11 gives 3, and 30 gives 22.
    for (const auto& c : { Case { 4, 2 }, Case { 10, 2 }, Case { 11, 3 }, Case { 30, 22 } })
    {
        const auto image = drawn (20, 60, [&] (auto& g) { theme.drawScrollbar (g, scrollBar, 0, 0, 20, 60, true, 10, c.thumbSize, false, false); });
        auto length = 0;

        for (auto y = 0; y < 60; ++y)
            length += image.getPixelAt (10, y).getAlpha() > 0 ? 1 : 0;

        EXPECT_EQ (length, c.expectedLength) << c.thumbSize;
        EXPECT_EQ (image.getPixelAt (10, 14).getARGB(), 0xffc3c6ccu) << c.thumbSize;
    }

    scrollBar.setLookAndFeel (nullptr);
}

TEST_F (DarkThemeDrawingTest, ComboBoxOutlineShowsTheFocus)
{
    struct Case
    {
        const char* what;
        bool focused;
        int outlineColourId;
        int thickness;
    };

    // Unfocused, the outline uses the box's outline colour and is one pixel thick. Focused, it
    // uses the button colour and is two pixels thick.
    const Case cases[] = {
        { "not focused", false, juce::ComboBox::outlineColourId, 1 },
        { "focused", true, juce::ComboBox::buttonColourId, 2 },
    };

    juce::ComboBox box;
    box.setLookAndFeel (&theme);
    // A red outline makes the unfocused outline easy to tell apart from the focus colour.
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::red);
    box.setBounds (100, 100, 80, 24);
    box.setWantsKeyboardFocus (true);
    // The box must be on the desktop to take keyboard focus. The cases run in order, so focus is
    // grabbed only for the second case and is still held then.
    box.addToDesktop (0);
    box.setVisible (true);

    for (const auto& c : cases)
    {
        if (c.focused)
            box.grabKeyboardFocus();

        ASSERT_EQ (box.hasKeyboardFocus (false), c.focused) << c.what;
        const auto image = drawn (80, 24, [&] (auto& g) { theme.drawComboBox (g, 80, 24, false, 56, 0, 24, 24, box); });
        const auto outline = box.findColour (c.outlineColourId);
        // Row 0 always carries the outline; row 1 carries it only when the outline is two pixels
        // thick.
        EXPECT_TRUE (isNear (image.getPixelAt (30, 0), outline)) << c.what;
        EXPECT_EQ (isNear (image.getPixelAt (30, 1), outline), c.thickness == 2) << c.what;
    }

    box.removeFromDesktop();
    box.setLookAndFeel (nullptr);
}

TEST_F (DarkThemeDrawingTest, ProgressOutsideZeroToOneShowsStripes)
{
    double progress = 0.0;
    juce::ProgressBar bar (progress);
    bar.setLookAndFeel (&theme);

    struct Case
    {
        double progress;
        bool stripes;
    };

    // A bar fills from the left; stripes cross the whole width, so the right end
    // shows the foreground in some rows and the background in others.
    for (const auto& c : { Case { 0.5, false }, Case { 0.0, false }, Case { 0.999, false }, Case { 1.0, true }, Case { -1.0, true } })
    {
        const auto image = drawn (100, 10, [&] (auto& g) { theme.drawProgressBar (g, bar, 100, 10, c.progress, {}); });
        auto foregroundPixelsAtTheRight = 0;

        // An 8 × 8 block near the right end holds 64 pixels. A bar fills it with 0 or 64
        // foreground pixels, while stripes give some of each. 0.999 still draws as a bar, and from
        // 1.0 up or below 0 the bar shows stripes.
        for (auto x = 90; x < 98; ++x)
            for (auto y = 1; y < 9; ++y)
                foregroundPixelsAtTheRight += isNear (image.getPixelAt (x, y), palette (2)) ? 1 : 0;

        EXPECT_EQ (foregroundPixelsAtTheRight > 0 && foregroundPixelsAtTheRight < 64, c.stripes) << c.progress;
    }

    bar.setLookAndFeel (nullptr);
}

TEST_F (DarkThemeDrawingTest, HeaderDrawsTheTrackMarkOnlyWithATrackName)
{
    // The mark is centred at (54, height - 12).
    for (const auto& track : { juce::String ("Vocals"), juce::String() })
    {
        // The track colour is green, so a green pixel at (54, 36), which is 48 − 12 rows down,
        // shows the mark.
        const auto image = drawn (300, 48, [&] (auto& g) { theme.drawHeader (g, 300, 48, 200, "Brink", track, juce::Colour (0xff00ff00)); });
        EXPECT_EQ (isNear (image.getPixelAt (54, 36), juce::Colour (0xff00ff00)), track.isNotEmpty()) << track;
    }
}

TEST_F (DarkThemeDrawingTest, DisabledRotaryHasAGreyRingAndNoPointer)
{
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&theme);
    slider.setBounds (0, 0, 72, 72);
    // The arc runs from 1.2π to 2.8π, so the proportion 0.5 lands at 2π, straight up.
    const auto start = juce::MathConstants<float>::pi * 1.2f, end = juce::MathConstants<float>::pi * 2.8f;

    // R = 34: the ring lies between 27.2 and 34 pixels from the centre (36, 36);
    // the pointer (circumradius 5.8) is centred 17 pixels from it, straight up at
    // the proportion 0.5.
    for (const auto enabled : { true, false })
    {
        slider.setEnabled (enabled);
        const auto image = drawn (72, 72, [&] (auto& g) { theme.drawRotarySlider (g, 0, 0, 72, 72, 0.5f, start, end, slider); });
        // (6, 36) is 30 pixels left of the centre, inside the ring, and (36, 19) is 17 pixels
        // above it, at the pointer's centre.
        const auto ring = image.getPixelAt (6, 36);
        const auto pointer = image.getPixelAt (36, 19);

        // Enabled, the ring is the palette colour at 0.7 alpha. Disabled, it is half-transparent
        // grey and the pointer is gone.
        EXPECT_TRUE (isNear (ring, enabled ? palette (2).withAlpha (0.7f) : juce::Colour (0x80808080))) << enabled;
        EXPECT_EQ (isNear (pointer, juce::Colours::black), enabled) << enabled;
    }

    slider.setLookAndFeel (nullptr);
}

TEST_F (DarkThemeDrawingTest, NarrowVerticalThumbHasNoCentreMark)
{
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&theme);

    struct Case
    {
        int width;
        bool mark;
    };

    // F = min (width / 2, height / 2, 12) + 2 - 6: 8 at width 24 (a mark at row 50),
    // 0 at width 8 (no thumb, no mark).
    for (const auto& c : { Case { 24, true }, Case { 8, false } })
    {
        slider.setBounds (0, 0, c.width, 100);
        const auto image = drawn (c.width, 100, [&] (auto& g) { theme.drawLinearSliderThumb (g, 0, 0, c.width, 100, 50.0f, 0, 100, juce::Slider::LinearVertical, slider); });
        // Rows 50 and 52 differ only where the thumb draws its centre mark.
        const auto middle = image.getPixelAt (c.width / 2, 50);
        const auto above = image.getPixelAt (c.width / 2, 52);
        EXPECT_EQ (middle != above, c.mark) << c.width;
    }

    slider.setLookAndFeel (nullptr);
}

TEST_F (DarkThemeDrawingTest, GalleryOfEveryControl)
{
    rimo::test::ShownGallery shown (theme);
    const auto image = shown.render ("DarkThemeGallery");
    auto& gallery = shown.gallery;

    const auto p3 = palette (3);
    // Above the middle the background keeps its first gradient stop.
    EXPECT_TRUE (isNear (image.getPixelAt (560, 180), p3.withMultipliedBrightness (0.75f), 1));
    // The last header row shows the header's own shade, at 0.9 of palette 3's brightness.
    EXPECT_TRUE (isNear (image.getPixelAt (300, rimo::test::ThemeGallery::headerHeight - 1), p3.withMultipliedBrightness (0.9f), 1));

    // The disabled rotary is full: its ring is grey over the background straight up.
    const auto rotary = gallery.rotaryDisabled.getBounds();
    const auto ringTop = image.getPixelAt (rotary.getCentreX(), rotary.getCentreY() - 31);
    EXPECT_TRUE (isNear (ringTop, p3.withMultipliedBrightness (0.75f).overlaidWith (juce::Colour (0x80808080))));

    // The power icon: the accent when on, the dimmed text colour when off, both a
    // little desaturated.
    const auto iconColour = [] (juce::Component& toggle) {
        // Snapshots the toggle alone and takes its most opaque pixel at full alpha, so
        // anti-aliased edges and the background do not change the colour compared.
        return mostOpaquePixel (toggle.createComponentSnapshot (toggle.getLocalBounds()), toggle.getLocalBounds()).withAlpha (1.0f);
    };
    EXPECT_TRUE (isNear (iconColour (gallery.powerOn), palette (2).withMultipliedSaturation (0.9f)));
    EXPECT_TRUE (isNear (iconColour (gallery.powerOff), palette (0).withMultipliedBrightness (0.5f).withMultipliedSaturation (0.9f)));
}
