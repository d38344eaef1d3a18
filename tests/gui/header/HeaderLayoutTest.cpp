/*
 * Checks HeaderLayout::compute, which takes a header width, a margin of 8 and the width of the
 * names, and returns a fixed rectangle for each control. Buttons are 24 pixels square. The left
 * group grows from the name area, the right group is packed against the right margin, and the
 * current-preset field fills the space between them.
 */
#include "gui/header/HeaderLayout.h"

#include <gtest/gtest.h>

#include <vector>

using rimo::gui::HeaderLayout;
using Rect = juce::Rectangle<int>;

namespace
{
struct LayoutCase
{
    const char* name;
    int width;
    int nameWidth;
    Rect nameArea, previous, current, search, next, undo, redo, a, copy, b, menu;
};

// The name area is max(names + 96, (width - 520) / 2), so at 1200 the centring
// rule wins and at 800 the names do.
const std::vector<LayoutCase> layoutCases {
    { "wide", 1200, 48, { 8, 8, 340, 24 }, { 348, 8, 24, 24 }, { 372, 8, 592, 24 }, { 964, 8, 24, 24 }, { 988, 8, 24, 24 }, { 1024, 8, 24, 24 }, { 1048, 8, 24, 24 }, { 1084, 8, 24, 24 }, { 1108, 8, 24, 24 }, { 1132, 8, 24, 24 }, { 1168, 8, 24, 24 } },
    { "narrow", 800, 48, { 8, 8, 144, 24 }, { 152, 8, 24, 24 }, { 176, 8, 388, 24 }, { 564, 8, 24, 24 }, { 588, 8, 24, 24 }, { 624, 8, 24, 24 }, { 648, 8, 24, 24 }, { 684, 8, 24, 24 }, { 708, 8, 24, 24 }, { 732, 8, 24, 24 }, { 768, 8, 24, 24 } },
    { "long names", 800, 200, { 8, 8, 296, 24 }, { 304, 8, 24, 24 }, { 328, 8, 236, 24 }, { 564, 8, 24, 24 }, { 588, 8, 24, 24 }, { 624, 8, 24, 24 }, { 648, 8, 24, 24 }, { 684, 8, 24, 24 }, { 708, 8, 24, 24 }, { 732, 8, 24, 24 }, { 768, 8, 24, 24 } },
};
} // namespace

// In the wide case the menu ends at 1192 = 1200 - 8, and a 12-pixel gap sits before undo, before
// the A button and before the menu. The current field runs from 372 to 964, and only its width
// (592, 388, 236) and the left group change between cases.
TEST (HeaderLayoutTest, PlacesTheStripFromBothEnds)
{
    for (const auto& expected : layoutCases)
    {
        // One loop runs all three cases, so the case name is added to any failure message.
        SCOPED_TRACE (expected.name);
        const auto layout = HeaderLayout::compute (expected.width, 8, expected.nameWidth);

        EXPECT_EQ (layout.logo, Rect (8, 4, 32, 32));
        EXPECT_EQ (layout.nameArea, expected.nameArea);
        EXPECT_EQ (layout.previousPreset, expected.previous);
        EXPECT_EQ (layout.currentPreset, expected.current);
        EXPECT_EQ (layout.searchPreset, expected.search);
        EXPECT_EQ (layout.nextPreset, expected.next);
        EXPECT_EQ (layout.undo, expected.undo);
        EXPECT_EQ (layout.redo, expected.redo);
        EXPECT_EQ (layout.aSettings, expected.a);
        EXPECT_EQ (layout.copy, expected.copy);
        EXPECT_EQ (layout.bSettings, expected.b);
        EXPECT_EQ (layout.menu, expected.menu);
        // The results list shares the current field's x and width, starts at y 32 and is 240
        // pixels tall.
        EXPECT_EQ (layout.resultsList, Rect (expected.current.getX(), 32, expected.current.getWidth(), 240));
    }
}

TEST (HeaderLayoutTest, NarrowHeaderGetsEmptyButNeverNegativeSlices)
{
    for (const int width : { 0, 10, 100, 200 })
    {
        SCOPED_TRACE (width);
        const auto layout = HeaderLayout::compute (width, 8, 48);

        for (const auto& rect : { layout.nameArea, layout.previousPreset, layout.currentPreset, layout.searchPreset,
                                  layout.nextPreset, layout.undo, layout.redo, layout.aSettings, layout.copy,
                                  layout.bSettings, layout.menu })
        {
            EXPECT_GE (rect.getWidth(), 0);
            // At widths 0 and 10, width - 8 is below 8, so no slice may reach past the left
            // margin.
            EXPECT_LE (rect.getRight(), std::max (8, width - 8));
        }
    }
}
