/*
 * Computes every header rectangle in one pass by slicing a strip. The name area and the previous
 * button come off the left; the menu, compare, undo and preset-navigation groups come off the
 * right; the remainder goes to the current preset.
 */
#include "gui/header/HeaderLayout.h"

#include <algorithm>

namespace rimo::gui
{

HeaderLayout HeaderLayout::compute (int width, int margin, int nameWidth) noexcept
{
    HeaderLayout layout;
    layout.logo = { margin, margin - 4, logoSize, logoSize };

    juce::Rectangle<int> strip { margin, margin, std::max (0, width - 2 * margin), stripHeight };

    // On wide headers the name area grows so that the controls stay centred.
    const auto centredNameWidth = static_cast<int> ((width - 520) * 0.5);
    // With width 800, margin 8 and nameWidth 100, the centred width is 140, so the name area takes
    // 196 and the current preset ends up 336 wide at x 228; at width 1400 the centred 440 wins
    // instead.
    layout.nameArea = strip.removeFromLeft (std::min (std::max (nameWidth + 96, centredNameWidth), strip.getWidth()));
    layout.previousPreset = strip.removeFromLeft (buttonWidth);

    layout.menu = strip.removeFromRight (buttonWidth);
    strip.removeFromRight (groupGap);
    layout.bSettings = strip.removeFromRight (buttonWidth);
    layout.copy = strip.removeFromRight (buttonWidth);
    layout.aSettings = strip.removeFromRight (buttonWidth);
    strip.removeFromRight (groupGap);
    layout.redo = strip.removeFromRight (buttonWidth);
    layout.undo = strip.removeFromRight (buttonWidth);
    strip.removeFromRight (groupGap);
    layout.nextPreset = strip.removeFromRight (buttonWidth);
    layout.searchPreset = strip.removeFromRight (buttonWidth);

    layout.currentPreset = strip;
    // Shares the current preset's x and width and starts just below the strip.
    layout.resultsList = { strip.getX(), margin + stripHeight, strip.getWidth(), resultsListHeight };
    return layout;
}

} // namespace rimo::gui
