/*
 * Computes every rectangle of a level meter from its pixel size, channel count and mode. A spacing
 * preset chosen by compact and orientation gives the axis width, margins, inset, text space, bar
 * gap and clip depth. The readout and axis are placed once, then each channel gets a bar, a clip
 * rectangle and a text rectangle, pushed in channel order into three parallel lists. A numChannels
 * below 1 leaves the lists empty but still sets the axis and, unless compact, the readout.
 */
#include "editor/LevelMeterLayout.h"

#include <algorithm>
#include <cstdlib>

namespace rimo::editor
{
namespace
{
    // Pixel sizes for one kind of meter; every placement below is built from these.
    struct Spacing
    {
        int axisWidth;
        int margin;
        int inset;
        int textSpace;
        int barGap;
        int clipDepth;
    };

    // Compact has no axis, text space or clip depth, so its clip and text rectangles have zero
    // size.
    constexpr Spacing compactSpacing { 0, 1, 0, 0, 1, 0 };
    constexpr Spacing verticalSpacing { 30, 12, 8, 18, 8, 4 };
    constexpr Spacing horizontalSpacing { 18, 12, 8, 36, 8, 4 };
    constexpr int readoutHeight = 18;

    // Bars too thin to show two pixels get one.
    int atLeastOnePixel (int size) noexcept
    {
        // Any size under 2, including zero or negative, becomes 1, so a bar always has some
        // thickness.
        return size < 2 ? 1 : size;
    }
} // namespace

LevelMeterLayout LevelMeterLayout::compute (int width, int height, int numChannels, bool compact, bool verticalBars)
{
    LevelMeterLayout layout;

    if (width < 1 || height < 1)
        return layout;

    const auto& spacing = compact ? compactSpacing : verticalBars ? verticalSpacing
                                                                  : horizontalSpacing;
    const int axisWidth = spacing.axisWidth;
    const int margin = spacing.margin;

    if (! compact)
        layout.readoutBounds = { std::min (width, axisWidth), height - readoutHeight, std::abs (width - axisWidth), readoutHeight };

    const int e = spacing.inset;
    const int t = spacing.textSpace;
    layout.axisMargin = margin + 1;

    if (verticalBars)
        layout.axisBounds = { margin, e, axisWidth, height - 2 * e - t };
    else
        layout.axisBounds = { t, height - margin - axisWidth - e, width - t - e, axisWidth };

    for (int i = 0; i < numChannels; ++i)
    {
        juce::Rectangle<int> bar, clip, text;

        if (verticalBars)
        {
            // The width after margin and axis is shared evenly, and each bar gives up margin
            // pixels as the gap to its neighbour. Example: width 200, two channels: pitch (200 -
            // 12 - 30) / 2 = 79, bars at x 42 and 121, each 67 wide.
            const int pitch = (width - margin - axisWidth) / std::max (numChannels, 1);
            bar = { i * pitch + margin + axisWidth, e + margin, atLeastOnePixel (pitch - margin), height - 2 * e - 2 * margin - t };
            clip = { bar.getX(), margin, bar.getWidth(), spacing.clipDepth };
            // The text rectangle reaches 3 pixels past the bar on each side.
            text = { bar.getX() - 3, bar.getBottom(), bar.getWidth() + 6, t };
        }
        else
        {
            const int length = width - 2 * margin - t - e;
            // The height left after margins, the gaps between bars, the axis and the inset is
            // shared among the channels. Example: height 100, two channels: (100 - 24 - 8 - 18 -
            // 8) / 2 = 21, so bars sit at y 12 and 41.
            const int thickness = atLeastOnePixel ((height - 2 * margin - spacing.barGap * (numChannels - 1) - axisWidth - e) / std::max (numChannels, 1));
            bar = { t + margin, margin + i * (thickness + spacing.barGap), length, thickness };
            // The bar ends at width - margin - e, so the clip indicator starts 4 pixels past it.
            clip = { width - margin - e + 4, bar.getY(), spacing.clipDepth, bar.getHeight() };
            text = { margin, bar.getY(), t - 4, bar.getHeight() };
        }

        layout.barBounds.push_back (bar);
        layout.clipBounds.push_back (clip);
        layout.textBounds.push_back (text);
    }

    return layout;
}

} // namespace rimo::editor
