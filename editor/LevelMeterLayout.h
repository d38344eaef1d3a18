#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace rimo::editor
{

/** Where the level meter's parts go: per channel a bar, its clip indicator and
    its value text, the axis beside the bars and the overall readout at the
    bottom. Vertical bars stand side by side right of a 30-pixel axis, texts
    below them; horizontal bars lie one above the other over an 18-pixel axis,
    texts left of them. A compact meter has bars only, 1 pixel from the edges and
    apart, and empty clip, text and readout rectangles. Bars keep at least 1
    pixel across; a meter less than 1 pixel wide or high lays out nothing. */
struct LevelMeterLayout
{
    /** Lays out a meter width x height pixels with numChannels bars. Any thread;
        allocates the lists. */
    static LevelMeterLayout compute (int width, int height, int numChannels, bool compact, bool verticalBars);

    /** One per channel, in channel order. */
    std::vector<juce::Rectangle<int>> barBounds;
    std::vector<juce::Rectangle<int>> clipBounds;
    std::vector<juce::Rectangle<int>> textBounds;
    juce::Rectangle<int> readoutBounds;
    juce::Rectangle<int> axisBounds;
    /** The pixels the axis leaves free at both ends. */
    int axisMargin = 0;
};

} // namespace rimo::editor
