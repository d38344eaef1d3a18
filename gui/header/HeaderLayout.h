#pragma once

#include <juce_graphics/juce_graphics.h>

namespace rimo::gui
{

/** Where the editor header's parts go. The 24-pixel strip reads, from left to
    right: name area, previous, current preset (or the search field in its
    place), search, next, gap, undo, redo, gap, A, copy, B, gap, menu. Every
    slice takes at most what is left, so a narrow header gets empty rectangles,
    never negative ones. */
struct HeaderLayout
{
    /** The strip's height and the width of each of its buttons, in pixels. */
    static constexpr int stripHeight = 24;
    static constexpr int buttonWidth = 24;
    static constexpr int groupGap = 12;
    static constexpr int logoSize = 32;
    static constexpr int resultsListHeight = 240;

    /** Lays out a header width pixels wide with margin m around the strip and
        nameWidth pixels for the names (product and track name plus any extra
        width). Any thread; does not allocate. */
    static HeaderLayout compute (int width, int margin, int nameWidth) noexcept;

    juce::Rectangle<int> logo;
    juce::Rectangle<int> nameArea;
    juce::Rectangle<int> previousPreset;
    juce::Rectangle<int> currentPreset;
    juce::Rectangle<int> searchPreset;
    juce::Rectangle<int> nextPreset;
    juce::Rectangle<int> undo;
    juce::Rectangle<int> redo;
    juce::Rectangle<int> aSettings;
    juce::Rectangle<int> copy;
    juce::Rectangle<int> bSettings;
    juce::Rectangle<int> menu;
    /** In the header's coordinates, below the current-preset button. */
    juce::Rectangle<int> resultsList;
};

} // namespace rimo::gui
