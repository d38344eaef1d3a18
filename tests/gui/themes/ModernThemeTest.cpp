/*
 * Tests ModernTheme's look and feel by the pixels it draws: its colour table, header font and
 * margin, tooltip placement, the rotary slider at several sizes, icon button states, the pressed
 * text button, the keyboard-only focus ring and a gallery of controls. Each test takes the theme
 * and its palette colours from the ThemeTest fixture. It paints into small images with drawn and
 * samples chosen pixels. Any component given the theme has it set back to nullptr before the test
 * ends.
 */
#include "gui/themes/ModernTheme.h"
#include "gui/editorbase/IconButton.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/ThemeColourTable.h"
#include "tests/gui/ThemeGallery.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

using rimo::gui::IconButton;
using rimo::gui::ModernTheme;
using rimo::localization::Language;
using rimo::test::isNear;
using rimo::test::ScopedTypefaceFolder;
namespace ids = rimo::gui::colourIds;

namespace
{
struct ModernThemeTest : rimo::test::ThemeTest<ModernTheme>
{
};

// Shorthand for the support helper, used here as drawn (width, height, painter), which returns the
// painted image.
const auto drawn = rimo::test::drawnImage;

/** Puts component on the desktop for the object's life, so it can take clicks
        and the keyboard focus. */
struct OnDesktop
{
    // Keeps only a reference, so the component must outlive this object; no style flags are passed
    // to addToDesktop.
    explicit OnDesktop (juce::Component& c)
        : component (c)
    {
        component.addToDesktop (0);
        component.setVisible (true);
    }

    ~OnDesktop() { component.removeFromDesktop(); }

    juce::Component& component;
};
}

TEST_F (ModernThemeTest, ColourTable)
{
    // Compares the theme's colours with the modern column of the shared row table, chosen by the
    // member pointer.
    rimo::test::expectColourTable (theme, &rimo::test::ThemeColourRow::modern);
}

TEST_F (ModernThemeTest, HeaderFontAndMargin)
{
    EXPECT_FLOAT_EQ (theme.getHeaderFont().getHeight(), 22.0f);
    EXPECT_EQ (theme.getMargin(), 16);

    // Japanese gets a header 1.2 times as tall, 26.4 instead of 22, with the same call.
    const ModernTheme japanese (Language::Japanese);
    EXPECT_FLOAT_EQ (japanese.getHeaderFont().getHeight(), 22.0f * 1.2f);
}

TEST_F (ModernThemeTest, TooltipOpensAwayFromTheNearestEdgesAndStaysInside)
{
    const juce::Rectangle<int> parent (0, 0, 1000, 800);
    const juce::Font font (13.0f, juce::Font::bold);

    struct Case
    {
        const char* what;
        juce::Point<int> mouse;
        bool left, above;
    };

    // A pointer in the right half opens the box to its left, one in the bottom half opens it
    // above.
    const Case cases[] = {
        { "top left quarter", { 100, 100 }, false, false },
        { "top right quarter", { 900, 100 }, true, false },
        { "bottom left quarter", { 100, 700 }, false, true },
        { "bottom right quarter", { 900, 700 }, true, true },
    };

    for (const auto& c : cases)
    {
        const auto bounds = theme.getTooltipBounds ("Load next preset", c.mouse, parent);
        // The box is the text's size plus 16 across and 12 down, each within 2 pixels.
        EXPECT_NEAR (bounds.getWidth() - 16, font.getStringWidthFloat ("Load next preset"), 2.0f) << c.what;
        EXPECT_NEAR (bounds.getHeight() - 12, font.getHeight(), 2.0f) << c.what;
        // Opening right starts 24 pixels past the pointer, opening left ends 12 before it; at
        // (900, 100) the box's x is 900 - width - 12 and its y is 106.
        EXPECT_EQ (bounds.getX(), c.left ? c.mouse.x - bounds.getWidth() - 12 : c.mouse.x + 24) << c.what;
        EXPECT_EQ (bounds.getY(), c.above ? c.mouse.y - bounds.getHeight() - 6 : c.mouse.y + 6) << c.what;
    }

    // A long text wraps at 400 pixels; near an edge the box is pushed inside.
    const auto longText = juce::String::repeatedString ("Show available presets ", 20);
    const auto wrapped = theme.getTooltipBounds (longText, { 10, 10 }, parent);
    // Wrapped at 400 pixels, the box is at most 416 wide, and 20 repetitions need more than three
    // lines of text.
    EXPECT_LE (wrapped.getWidth(), 400 + 16);
    EXPECT_GT (wrapped.getHeight(), 3 * static_cast<int> (font.getHeight()));

    const juce::Rectangle<int> small (0, 0, 300, 200);
    // At (290, 190) in a 300 x 200 parent the box would run past the corner, so it must be moved
    // fully inside.
    EXPECT_TRUE (small.contains (theme.getTooltipBounds (longText, { 290, 190 }, small)));
}

TEST_F (ModernThemeTest, RotaryRingIsFourPixelsAndSmallKnobsHaveNone)
{
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&theme);
    // A sweep of 1.6 pi centred on 2 pi, so the two ends of the arc lie symmetrically about the
    // top.
    const auto start = juce::MathConstants<float>::pi * 1.2f, end = juce::MathConstants<float>::pi * 2.8f;
    // Counts pixels within 8 of palette (2), the accent, to find any part of the value ring.
    const auto accentPixels = [this] (const juce::Image& image) {
        auto count = 0;

        for (auto y = 0; y < image.getHeight(); ++y)
            for (auto x = 0; x < image.getWidth(); ++x)
                count += isNear (image.getPixelAt (x, y), palette (2), 8) ? 1 : 0;

        return count;
    };

    // R = 0 (a 4 x 4 area): nothing at all.
    const auto none = drawn (4, 4, [&] (auto& g) { theme.drawRotarySlider (g, 0, 0, 4, 4, 0.5f, start, end, slider); });
    EXPECT_EQ (none.getPixelAt (2, 2).getAlpha(), 0);

    // R = 2 (8 x 8): a knob without a ring, so no accent anywhere.
    const auto small = drawn (8, 8, [&] (auto& g) { theme.drawRotarySlider (g, 0, 0, 8, 8, 0.5f, start, end, slider); });
    EXPECT_GT (small.getPixelAt (4, 4).getAlpha(), 0);
    EXPECT_EQ (accentPixels (small), 0);

    // R = 40 (84 x 84, centre (42, 42)), half way, so the value ring runs up the left
    // side to the top: accent at radius 38 on the left, the track on the right, the
    // knob (radius 25.2, its shadow reaching 31 pixels up) inside, the pointer 13 to 17 pixels above the centre.
    const auto large = drawn (84, 84, [&] (auto& g) { theme.drawRotarySlider (g, 0, 0, 84, 84, 0.5f, start, end, slider); });
    const auto knob = palette (0);
    EXPECT_TRUE (isNear (large.getPixelAt (4, 42), palette (2)));
    EXPECT_TRUE (isNear (large.getPixelAt (80, 42), palette (4)));
    // Row 3 lies on the ring at the top, while row 7 falls in the gap between the ring and the
    // knob's shadow and stays transparent.
    EXPECT_GT (large.getPixelAt (42, 3).getAlpha(), 0);
    EXPECT_EQ (large.getPixelAt (42, 7).getAlpha(), 0);
    EXPECT_TRUE (isNear (large.getPixelAt (42, 55), knob));
    // At y 28, 14 pixels above the centre, the pointer shows palette (1) over the knob colour,
    // within 6.
    EXPECT_TRUE (isNear (large.getPixelAt (42, 28), knob.overlaidWith (palette (1)), 6));

    slider.setLookAndFeel (nullptr);
}

TEST_F (ModernThemeTest, HoveredIconsTurnWhiteAndDisabledOnesHalfTransparent)
{
    IconButton button ("icon", {});
    button.setLookAndFeel (&theme);
    button.setStyleFlags (IconButton::noBackgroundStyle);
    button.setIconInset (0.0f);
    button.setBounds (0, 0, 20, 20);
    // A filled 10 x 10 square scaled into the 20 x 20 button, with no inset or background, so
    // pixel (10, 10) shows only the icon's colour.
    const auto square = juce::String ("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"10\"/></svg>");
    button.setIcon (juce::Drawable::createFromImageData (square.toRawUTF8(), square.getNumBytesAsUTF8()));

    const auto paint = [&button] (bool highlighted) {
        return drawn (20, 20, [&] (auto& g) { button.paintButton (g, highlighted, false); }).getPixelAt (10, 10);
    };

    EXPECT_TRUE (isNear (paint (false), palette (1)));
    EXPECT_TRUE (isNear (paint (true), juce::Colours::white));
    button.setEnabled (false);
    // Disabled, even a hovered icon keeps palette (1), at half alpha, instead of turning white.
    EXPECT_TRUE (isNear (paint (true), palette (1).withMultipliedAlpha (0.5f)));

    button.setLookAndFeel (nullptr);
}

TEST_F (ModernThemeTest, PressedTextButtonDarkensItsInnerEdgesAndShiftsItsText)
{
    juce::TextButton button ("button");
    button.setLookAndFeel (&theme);
    button.setButtonText ("I");
    button.setBounds (0, 0, 60, 24);

    const auto paint = [this, &button] (bool down) {
        return drawn (60, 24, [&] (auto& g) {
            theme.drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId), false, down);
            theme.drawButtonText (g, button, false, down);
        });
    };

    const auto up = paint (false), down = paint (true);
    // Pressing darkens near the edge at (2, 2) but leaves (30, 20), below the text, within 1 of
    // the raised look.
    EXPECT_LT (down.getPixelAt (2, 2).getBrightness(), up.getPixelAt (2, 2).getBrightness());
    EXPECT_TRUE (isNear (down.getPixelAt (30, 20), up.getPixelAt (30, 20), 1));

    // The text's ink moves a quarter pixel right and down.
    const auto inkCentre = [] (const juce::Image& image) {
        auto sum = 0.0, weight = 0.0;

        for (auto y = 4; y < 20; ++y)
            for (auto x = 20; x < 40; ++x)
            {
                const auto ink = static_cast<double> (image.getPixelAt (x, y).getBrightness());
                sum += ink * x;
                weight += ink;
            }

        return sum / weight;
    };

    EXPECT_GT (inkCentre (down), inkCentre (up));
    button.setLookAndFeel (nullptr);
}

TEST_F (ModernThemeTest, FocusRingOnlyAfterTheFocusCameByKeyboard)
{
    juce::Component parent;
    juce::TextButton first ("first"), second ("second");
    parent.setLookAndFeel (&theme);
    parent.setBounds (100, 100, 200, 40);
    first.setBounds (0, 0, 100, 40);
    second.setBounds (100, 0, 100, 40);
    parent.addAndMakeVisible (first);
    parent.addAndMakeVisible (second);
    // Only the buttons take focus here, so the parent never holds it itself.
    parent.setWantsKeyboardFocus (false);
    // Shown on the desktop so the simulated clicks and focus moves reach a real window.
    const OnDesktop shown (parent);

    const auto ringPixel = [this, &second] {
        // Samples (50, 1), the middle of the top edge, where the ring is drawn.
        return drawn (100, 40, [&] (auto& g) { theme.drawButtonBackground (g, second, second.findColour (juce::TextButton::buttonColourId), false, false); })
            .getPixelAt (50, 1);
    };

    // A press focuses without a ring.
    rimo::test::click (second, { 50.0f, 20.0f });
    // Lets the queued mouse and focus events be handled before focus is checked.
    rimo::test::runMessageLoop (50);
    ASSERT_TRUE (second.hasKeyboardFocus (false));
    EXPECT_FALSE (ModernTheme::hasKeyboardFocusFromKeys (second));
    const auto withoutRing = ringPixel();

    // Tab from the first button to the second: a ring in the background's contrast.
    first.grabKeyboardFocus();
    rimo::test::runMessageLoop (50);
    // Moving to the next sibling is a keyboard traversal, which the theme records as focus from
    // keys.
    first.moveKeyboardFocusToSibling (true);
    rimo::test::runMessageLoop (50);
    ASSERT_TRUE (second.hasKeyboardFocus (false));
    EXPECT_TRUE (ModernTheme::hasKeyboardFocusFromKeys (second));
    // The ring is the contrast of palette (3), the background, within 40, and the pixel sampled
    // before the ring must not match it.
    EXPECT_TRUE (isNear (ringPixel(), palette (3).contrasting (1.0f), 40));
    EXPECT_FALSE (isNear (withoutRing, palette (3).contrasting (1.0f), 40));

    // A press on it takes the ring away again.
    rimo::test::click (second, { 50.0f, 20.0f });
    rimo::test::runMessageLoop (50);
    EXPECT_FALSE (ModernTheme::hasKeyboardFocusFromKeys (second));

    parent.setLookAndFeel (nullptr);
}

TEST_F (ModernThemeTest, GalleryOfEveryControl)
{
    rimo::test::ShownGallery shown (theme);
    const auto image = shown.render ("ModernThemeGallery");

    // Two sampled spots of the rendered gallery must show the background colour palette (3) within
    // 1.
    EXPECT_TRUE (isNear (image.getPixelAt (560, 180), palette (3), 1));
    EXPECT_TRUE (isNear (image.getPixelAt (560, 400), palette (3), 1));
}
