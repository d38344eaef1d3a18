/*
 * Checks the icon set against its canvases and its source files. Each named icon must build a
 * DrawableComposite whose content area is its square canvas, and drawn alone it must be pure black
 * with some opaque pixels. Every entry of the BRINK_ICONS list must build a non-empty drawing, and
 * the list must name exactly the .svg files of BRINK_ICON_FOLDER. A colour passed to createIcon
 * must replace the black. The first test also paints each icon in white into one sheet, saved for
 * viewing.
 */
#include "gui/themes/Icons.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using rimo::gui::Icon;

namespace
{
struct ListedIcon
{
    std::string name;
    Icon icon;
};

// BRINK_ICONS expands the given macro once per icon, so each entry pairs the name as text with its
// enumerator.
const std::vector<ListedIcon> listedIcons {
#define BRINK_ICON_LISTED(name) { #name, Icon::name },
    BRINK_ICONS (BRINK_ICON_LISTED)
#undef BRINK_ICON_LISTED
};

struct IconCase
{
    const char* name;
    Icon icon;
    float canvas;
};

// Canvas is the side of the square content area each icon must report: 96 for the carets, 16 for
// Minus and Plus, 48 for the logo, 24 for the rest.
const IconCase icons[] = {
    { "CaretUp", Icon::CaretUp, 96 },
    { "CaretRight", Icon::CaretRight, 96 },
    { "CaretDown", Icon::CaretDown, 96 },
    { "CaretLeft", Icon::CaretLeft, 96 },
    { "PowerOff", Icon::PowerOff, 24 },
    { "Delete", Icon::Delete, 24 },
    { "Reset", Icon::Reset, 24 },
    { "Minus", Icon::Minus, 16 },
    { "Plus", Icon::Plus, 16 },
    { "Undo", Icon::Undo, 24 },
    { "Redo", Icon::Redo, 24 },
    { "ArrowRight", Icon::ArrowRight, 24 },
    { "ArrowLeft", Icon::ArrowLeft, 24 },
    { "Menu", Icon::Menu, 24 },
    { "ChevronRight", Icon::ChevronRight, 24 },
    { "ChevronLeft", Icon::ChevronLeft, 24 },
    { "Search", Icon::Search, 24 },
    { "Wrench", Icon::Wrench, 24 },
    { "Logo", Icon::Logo, 48 },
};

constexpr int cell = 48;

/** icon drawn white-on-nothing into a cell of the sheet. */
void drawInto (juce::Graphics& g, const juce::Drawable& icon, int index)
{
    // Cell index starts at x = index * 48, and reduced (4) leaves a centred 40 x 40 box, so index
    // 2 draws within x 100 to 140.
    icon.drawWithin (g, juce::Rectangle<float> (static_cast<float> (index * cell), 0, cell, cell).reduced (4), juce::RectanglePlacement::centred, 1.0f);
}
}

TEST (IconsTest, EveryIconIsAnOpaqueBlackDrawingOnItsCanvas)
{
    // One 48-pixel cell per case in a row, so 19 cases give a 912 x 48 sheet, filled dark so the
    // white icons show.
    juce::Image sheet (juce::Image::RGB, cell * static_cast<int> (std::size (icons)), cell, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff454954));

    for (size_t index = 0; index < std::size (icons); ++index)
    {
        const auto& c = icons[index];
        const auto icon = rimo::gui::createIcon (c.icon);
        auto* composite = dynamic_cast<juce::DrawableComposite*> (icon.get());
        ASSERT_NE (composite, nullptr) << c.name;
        EXPECT_EQ (composite->getContentArea(), juce::Rectangle<float> (0, 0, c.canvas, c.canvas)) << c.name;

        // A fresh transparent image per icon, so the counts see only this icon; the inner scope
        // ends its Graphics before the pixels are read.
        juce::Image alone (juce::Image::ARGB, cell, cell, true);
        {
            juce::Graphics ownGraphics (alone);
            drawInto (ownGraphics, *icon, 0);
        }

        auto opaque = 0, coloured = 0;

        for (auto y = 0; y < cell; ++y)
            for (auto x = 0; x < cell; ++x)
            {
                const auto pixel = alone.getPixelAt (x, y);
                opaque += pixel.getAlpha() == 255 ? 1 : 0;
                // Counts any visible pixel with a non-zero channel, so only a pure black drawing,
                // edges included, keeps this at zero.
                coloured += pixel.getAlpha() > 0 && (pixel.getRed() | pixel.getGreen() | pixel.getBlue()) != 0 ? 1 : 0;
            }

        EXPECT_GT (opaque, 20) << c.name;
        EXPECT_EQ (coloured, 0) << c.name;

        drawInto (g, *rimo::gui::createIcon (c.icon, juce::Colours::white), static_cast<int> (index));
    }

    rimo::test::saveForViewing (sheet, "Icons");
}

TEST (IconsTest, EveryListedIconIsADrawingOnACanvas)
{
    for (const auto& listed : listedIcons)
    {
        const auto icon = rimo::gui::createIcon (listed.icon);
        auto* composite = dynamic_cast<juce::DrawableComposite*> (icon.get());
        ASSERT_NE (composite, nullptr) << listed.name;
        EXPECT_FALSE (composite->getContentArea().isEmpty()) << listed.name;
    }
}

// An SVG without its line in the list would never reach the binary data.
TEST (IconsTest, TheListNamesEverySvgOfTheIconFolder)
{
    std::vector<std::string> files, names;

    for (const auto& entry : std::filesystem::directory_iterator (BRINK_ICON_FOLDER))
        if (entry.path().extension() == ".svg")
            files.push_back (entry.path().stem().string());

    for (const auto& listed : listedIcons)
        names.push_back (listed.name);

    std::sort (files.begin(), files.end());
    std::sort (names.begin(), names.end());
    // Sorting both makes the comparison ignore order, while a duplicate name, a missing file or an
    // extra file still fails it.
    EXPECT_EQ (names, files);
}

TEST (IconsTest, RecolouringReplacesTheBlack)
{
    const auto icon = rimo::gui::createIcon (Icon::Minus, juce::Colour (0xff20a040));
    juce::Image image (juce::Image::ARGB, 16, 16, true);
    {
        juce::Graphics g (image);
        icon->draw (g, 1.0f);
    }

    // Minus on its 16-pixel canvas, drawn at scale 1, must put exactly the given colour on row 7
    // at the centre and leave row 3 empty.
    EXPECT_EQ (image.getPixelAt (8, 7).getARGB(), 0xff20a040u);
    EXPECT_EQ (image.getPixelAt (8, 3).getAlpha(), 0);
}
