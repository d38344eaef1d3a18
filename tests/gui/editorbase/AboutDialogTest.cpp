/*
 * Tests the about dialog's layout at its default 440 x 240 size and when shrunk, the text its
 * labels show, that its button hides the component holding it, and how it paints under the dark
 * theme. The helpers find children by component name rather than by order, so a renamed child
 * fails the tests. The rendering test compares pixels against the theme's own background drawn
 * into a separate image and counts text-coloured pixels inside the logo area.
 */
#include "gui/editorbase/AboutDialog.h"

#include "gui/themes/ColourIds.h"
#include "gui/themes/DarkTheme.h"

#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using rimo::gui::AboutDialog;

namespace
{
// Children that share a name overwrite one another here, so the map equality in the default-size
// test also checks that the four names are distinct.
std::map<juce::String, juce::Rectangle<int>> childBounds (const AboutDialog& dialog)
{
    std::map<juce::String, juce::Rectangle<int>> bounds;

    for (auto* child : dialog.getChildren())
        bounds[child->getName()] = child->getBounds();

    return bounds;
}

// Only labels are searched; when no label carries the name, the empty string comes back and the
// test fails as a text mismatch.
juce::String textOf (const AboutDialog& dialog, const juce::String& name)
{
    for (auto* child : dialog.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getName() == name)
            return label->getText();

    return {};
}
}

TEST (AboutDialogTest, ChildrenAtTheDefaultSize)
{
    AboutDialog dialog;
    EXPECT_EQ (dialog.getWidth(), 440);
    EXPECT_EQ (dialog.getHeight(), 240);

    const std::map<juce::String, juce::Rectangle<int>> expected {
        { "rimoLabel", { 62, 56, 362, 40 } },
        { "versionLabel", { 62, 96, 362, 24 } },
        { "copyrightLabel", { 16, 200, 314, 24 } },
        { "okButton", { 330, 200, 94, 24 } },
    };
    EXPECT_EQ (childBounds (dialog), expected);
}

TEST (AboutDialogTest, ATinyDialogGivesEmptyChildrenNotNegativeOnes)
{
    AboutDialog dialog;
    dialog.setSize (20, 20);

    // Every child, the button included, must collapse to zero width and height rather than end up
    // with negative sizes.
    for (const auto& [name, bounds] : childBounds (dialog))
    {
        SCOPED_TRACE (name.toStdString());
        EXPECT_EQ (bounds.getWidth(), 0);
        EXPECT_EQ (bounds.getHeight(), 0);
    }
}

TEST (AboutDialogTest, ShowsProductVersionAndCopyright)
{
    AboutDialog dialog;
    dialog.setProductName ("Brink");

    EXPECT_EQ (textOf (dialog, "rimoLabel"), "Brink");
    EXPECT_EQ (textOf (dialog, "versionLabel"), "Version 1.0.59");
    const auto copyright = textOf (dialog, "copyrightLabel");
    EXPECT_TRUE (copyright.contains (juce::String (__DATE__).getLastCharacters (4))) << copyright;
    EXPECT_TRUE (copyright.endsWith ("All rights reserved.")) << copyright;
}

TEST (AboutDialogTest, OkHidesTheWindowHoldingTheDialog)
{
    juce::Component window;
    AboutDialog dialog;
    window.addAndMakeVisible (dialog);
    window.setVisible (true);

    // buttonClicked is called directly for each button child, with no mouse event involved.
    for (auto* child : dialog.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            dialog.buttonClicked (button);

    // It is the outer component, not just the dialog, that ends up hidden.
    EXPECT_FALSE (window.isVisible());
}

TEST (AboutDialogTest, RendersTheLogoInTheTextColourOnTheThemeBackground)
{
    rimo::gui::DarkTheme theme (rimo::localization::Language::English);
    AboutDialog dialog;
    dialog.setLookAndFeel (&theme);
    dialog.setProductName ("Brink");

    const auto image = rimo::test::render (dialog);
    rimo::test::saveForViewing (image, "AboutDialog");

    // Outside the logo and the labels the theme's background shows.
    juce::Image background (juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);
    {
        juce::Graphics g (background);
        theme.drawBackground (g, dialog.getWidth(), dialog.getHeight());
    }
    EXPECT_EQ (image.getPixelAt (8, 150), background.getPixelAt (8, 150));

    // The logo is drawn in the theme's text colour, inside its area only.
    const auto text = theme.getThemeColour (rimo::gui::colourIds::text);
    const auto isText = [&] (int x, int y) { return image.getPixelAt (x, y) == text; };
    const auto area = AboutDialog::getLogoArea().toNearestInt();
    auto inside = 0;

    for (auto y = area.getY(); y < area.getBottom(); ++y)
        for (auto x = area.getX(); x < area.getRight(); ++x)
            inside += isText (x, y) ? 1 : 0;

    // More than 300 pixels exactly in the text colour must fall inside the logo area.
    EXPECT_GT (inside, 300);

    // A column two pixels left of the logo area must hold no text-coloured pixel at any height,
    // which shows that the logo stays inside its area on that side.
    for (auto y = 0; y < dialog.getHeight(); ++y)
        EXPECT_FALSE (isText (area.getX() - 2, y)) << y;

    // Clears the dialog's look and feel before the theme and dialog go out of scope.
    dialog.setLookAndFeel (nullptr);
}
