/*
 * Tests how IconButton paints and clicks: how an icon is fitted and inset, the offset while
 * pressed, recolouring of opaque black to the state's text colour, the dropdown caret, centred
 * text, and presses on the caret going to a separate dropdown listener. The fixture attaches the
 * dark theme, sets the off colour to white and the on colour to blue, and uses the no-background
 * style, so the rendered images hold only icon, caret or text ink. The SVG helpers build drawables
 * with a chosen viewBox, which sets the canvas that the button fits into its area.
 */
#include "gui/editorbase/IconButton.h"
#include "gui/themes/DarkTheme.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

using rimo::gui::DarkTheme;
using rimo::gui::IconButton;
using rimo::localization::Language;
using rimo::test::isNear;
using rimo::test::ScopedTypefaceFolder;

namespace
{
// The viewBox gives the canvas width and height, and the body is drawn in those units.
std::unique_ptr<juce::Drawable> svgIcon (const char* body, int width, int height)
{
    const auto text = juce::String ("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ") + juce::String (width) + " "
                      + juce::String (height) + "\">" + body + "</svg>";
    return juce::Drawable::createFromImageData (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

/** A black square filling its 10 x 10 canvas. */
std::unique_ptr<juce::Drawable> squareIcon()
{
    return svgIcon ("<rect width=\"10\" height=\"10\" fill=\"#000000\"/>", 10, 10);
}

/** Black on the left half, opaque red on the right half. */
std::unique_ptr<juce::Drawable> halfBlackIcon()
{
    return svgIcon ("<rect width=\"5\" height=\"10\" fill=\"#000000\"/><rect x=\"5\" width=\"5\" height=\"10\" fill=\"#ff0000\"/>", 10, 10);
}

// Calls paintButton into a transparent image, so the highlighted and pressed states can be forced
// without mouse events.
juce::Image paintAt (IconButton& button, bool highlighted, bool down)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    button.paintButton (g, highlighted, down);
    return image;
}

// Counts buttonClicked calls, which tells dropdown notifications apart from the onClick count.
struct Listener : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++calls; }
    int calls = 0;
};

struct IconButtonTest : testing::Test
{
    IconButtonTest()
    {
        button.setLookAndFeel (&theme);
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        button.setColour (juce::TextButton::textColourOnId, juce::Colours::blue);
        button.setStyleFlags (IconButton::noBackgroundStyle);
    }

    // Detaches the theme before the fixture's members are destroyed.
    ~IconButtonTest() override { button.setLookAndFeel (nullptr); }

    ScopedTypefaceFolder noTypefaces;
    DarkTheme theme { Language::English };
    // Starts without an icon; tests that need one call setIcon.
    IconButton button { "button", {} };
};
}

TEST_F (IconButtonTest, IconSizeFitsTheCanvasIntoTheArea)
{
    struct Case
    {
        float width, height, expected;
    };

    // The 16 x 8 canvas is fitted while keeping its 2:1 ratio, and the value is the fitted width:
    // 20 x 20 gives 20 x 10, 10 x 30 gives 10 x 5, 40 x 6 is limited by height to 12 x 6, and a
    // zero width gives 0.
    const Case cases[] = { { 20, 20, 20 }, { 10, 30, 10 }, { 40, 6, 12 }, { 0, 10, 0 } };

    // Without an icon the size is zero whatever the area.
    EXPECT_FLOAT_EQ (button.getIconSize ({ 0, 0, 20, 20 }), 0.0f);
    button.setIcon (svgIcon ("<rect width=\"16\" height=\"8\" fill=\"#000000\"/>", 16, 8));

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (button.getIconSize ({ 3, 4, c.width, c.height }), c.expected) << c.width << " x " << c.height;
}

TEST_F (IconButtonTest, IconOnlyButtonDrawsItsIconInsideTheInsetAndShiftsItWhilePressed)
{
    button.setBounds (0, 0, 24, 24);
    // An inset of 1/6 takes 24 / 6 = 4 pixels off each side, leaving 24 - 8 = 16.
    button.setIconInset (1.0f / 6.0f);
    button.setIcon (squareIcon());

    const auto image = rimo::test::render (button);
    rimo::test::saveForViewing (image, "IconButton-square");

    // The 16 x 16 square at (4, 4), white.
    EXPECT_EQ (image.getPixelAt (4, 4).getARGB(), 0xffffffffu);
    // The last covered pixel is 4 + 16 - 1 = 19, so columns 3 and 20 just outside the square must
    // stay transparent.
    EXPECT_EQ (image.getPixelAt (19, 19).getARGB(), 0xffffffffu);
    EXPECT_EQ (image.getPixelAt (3, 12).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (20, 12).getAlpha(), 0);

    // Pressed: at (4.25, 4.25), so the first row and column are partly covered and
    // the square reaches into column and row 20.
    const auto pressed = paintAt (button, false, true);
    // Shifted by 0.25, pixel (4, 4) is covered 0.75 across and 0.75 down, giving an alpha near
    // 0.5625 * 255, about 143; the tolerance of 3 absorbs antialiasing.
    EXPECT_NEAR (pressed.getPixelAt (4, 4).getAlpha(), 0.75 * 0.75 * 255, 3);
    EXPECT_NEAR (pressed.getPixelAt (4, 12).getAlpha(), 0.75 * 255, 3);
    EXPECT_NEAR (pressed.getPixelAt (20, 12).getAlpha(), 0.25 * 255, 3);
    EXPECT_EQ (pressed.getPixelAt (12, 12).getARGB(), 0xffffffffu);
}

TEST_F (IconButtonTest, OnlyOpaqueBlackIsRecoloured)
{
    button.setBounds (0, 0, 40, 40);
    button.setIconInset (0.0f);
    button.setIcon (halfBlackIcon());

    const auto image = rimo::test::render (button);
    // The black left half takes the off colour, white, while the red right half keeps its own
    // colour.
    EXPECT_EQ (image.getPixelAt (10, 20).getARGB(), 0xffffffffu);
    EXPECT_EQ (image.getPixelAt (30, 20).getARGB(), 0xffff0000u);
}

TEST_F (IconButtonTest, ForegroundColourByState)
{
    struct Case
    {
        const char* what;
        bool on, enabled;
        juce::uint32 expected;
    };

    // The dark theme halves a disabled "off" colour; the "on" colour is never adjusted.
    const Case cases[] = {
        { "off", false, true, 0xffffffff },
        { "off, disabled", false, false, 0x80ffffff },
        { "on", true, true, 0xff0000ff },
        { "on, disabled", true, false, 0xff0000ff },
    };

    button.setBounds (0, 0, 40, 40);
    button.setIconInset (0.0f);
    button.setIcon (squareIcon());

    for (const auto& c : cases)
    {
        // dontSendNotification keeps the toggle from running click callbacks between cases.
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setEnabled (c.enabled);
        // The button is painted highlighted, yet the expected colours depend only on the toggle
        // and enabled states.
        const auto image = paintAt (button, true, false);
        EXPECT_TRUE (isNear (image.getPixelAt (20, 20), juce::Colour (c.expected))) << c.what;
    }
}

TEST_F (IconButtonTest, CaretSitsInTheRightHalfHeightAndIsDarkRedWhenEnabled)
{
    // Width 100, height 24, inset 0.25: the content area is (6, 6, 88, 12); the caret
    // slot (12 wide) is centred in it at x = 44 and loses 6 pixels of spacing, so the
    // caret is fitted into (50, 6, 6, 12): a 6 x 6 triangle from y = 9.
    button.setBounds (0, 0, 100, 24);
    button.setStyleFlags (IconButton::noBackgroundStyle | IconButton::dropdownStyle);

    const auto image = rimo::test::render (button);
    rimo::test::saveForViewing (image, "IconButton-caret");

    const auto caret = image.getPixelAt (53, 11);
    EXPECT_GT (caret.getAlpha(), 200);
    // Dark red: strong red with almost no green.
    EXPECT_GT (caret.getRed(), 100);
    EXPECT_LT (caret.getGreen(), 20);
    // Column 48 lies left of the caret box at x 50, and row 16 lies below the triangle, which
    // covers rows 9 to 14.
    EXPECT_EQ (image.getPixelAt (48, 11).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (53, 16).getAlpha(), 0);

    button.setEnabled (false);
    // Disabled: the caret takes the half-alpha text colour.
    EXPECT_TRUE (isNear (rimo::test::render (button).getPixelAt (53, 11), juce::Colour (0x80ffffff)));
}

TEST_F (IconButtonTest, TextButtonCentresItsTextInTheContentArea)
{
    button.setBounds (0, 0, 120, 30);
    button.setStyleFlags (IconButton::noBackgroundStyle | IconButton::textStyle);
    button.setButtonText ("A");

    const auto image = rimo::test::render (button);
    juce::Rectangle<int> ink;

    // Grows the bounding box of every pixel with alpha above 128, starting from the first one
    // found.
    for (auto y = 0; y < image.getHeight(); ++y)
        for (auto x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 128)
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });

    ASSERT_FALSE (ink.isEmpty());
    // The centre of 120 x 30 is (60, 15); the tolerance of 2 allows for glyph metrics.
    EXPECT_NEAR (ink.getCentreX(), 60, 2);
    EXPECT_NEAR (ink.getCentreY(), 15, 2);
}

TEST_F (IconButtonTest, PressOnTheCaretGoesToTheDropdownListenerWithoutAClick)
{
    struct Case
    {
        const char* what;
        bool withListener;
        float x;
        int dropdownCalls, clicks;
    };

    // 120 x 24: the caret area is x > 108.
    const Case cases[] = {
        { "caret, listener", true, 115.0f, 1, 0 },
        { "elsewhere, listener", true, 40.0f, 0, 1 },
        { "just left of the caret area", true, 107.0f, 0, 1 },
        { "caret, no listener", false, 115.0f, 0, 1 },
    };

    for (const auto& c : cases)
    {
        Listener dropdown;
        auto clicks = 0;
        button.setStyleFlags (IconButton::dropdownStyle);
        // With no dropdown listener, a press on the caret is an ordinary click.
        button.setDropdownListener (c.withListener ? &dropdown : nullptr);
        button.onClick = [&clicks] { ++clicks; };
        button.setBounds (100, 100, 120, 24);
        // The button is put on the desktop for each case so that the simulated click has a window
        // to reach, and it is taken off again at the end.
        button.addToDesktop (0);
        button.setVisible (true);

        // A height of 12 is the vertical middle of the 24 pixel button.
        rimo::test::click (button, { c.x, 12.0f });

        EXPECT_EQ (dropdown.calls, c.dropdownCalls) << c.what;
        EXPECT_EQ (clicks, c.clicks) << c.what;
        button.removeFromDesktop();
    }

    // Leaves the button without a listener that points at a local from the loop.
    button.setDropdownListener (nullptr);
}
