// LevelMeter: where the bars, clip indicators, texts, readout and axis go.
#include "editor/LevelMeter.h"

#include <algorithm>
#include <cstdlib>

namespace rimo::editor
{
namespace
{
    struct Spacing
    {
        int axisWidth;
        int margin;
        int inset;
        int textSpace;
        int barGap;
        int clipDepth;
    };

    constexpr Spacing compactSpacing { 0, 1, 0, 0, 1, 0 };
    constexpr Spacing verticalSpacing { 30, 12, 8, 18, 8, 4 };
    constexpr Spacing horizontalSpacing { 18, 12, 8, 36, 8, 4 };
    constexpr int readoutHeight = 18;

    // Bars too thin to show two pixels get one.
    int atLeastOnePixel (int size) noexcept
    {
        return size < 2 ? 1 : size;
    }
} // namespace

void LevelMeter::resized()
{
    updateLayout();
}

bool LevelMeter::isVertical() const noexcept
{
    return orientation == vertical || (orientation == automatic && getHeight() >= getWidth());
}

void LevelMeter::updateLayout()
{
    barBounds.clear();
    clipBounds.clear();
    textBounds.clear();
    readoutBounds = {};

    const int width = getWidth();
    const int height = getHeight();

    if (width < 1 || height < 1)
        return;

    const bool verticalBars = isVertical();
    const auto& spacing = compact ? compactSpacing : verticalBars ? verticalSpacing : horizontalSpacing;
    axisWidth = spacing.axisWidth;
    margin = spacing.margin;

    if (! compact)
        readoutBounds = { std::min (width, axisWidth), height - readoutHeight, std::abs (width - axisWidth), readoutHeight };

    const int numChannels = getFormat().getNumChannels();
    const int e = spacing.inset;
    const int t = spacing.textSpace;

    for (int i = 0; i < numChannels; ++i)
    {
        juce::Rectangle<int> bar, clip, text;

        if (verticalBars)
        {
            const int pitch = (width - margin - axisWidth) / std::max (numChannels, 1);
            bar = { i * pitch + margin + axisWidth, e + margin, atLeastOnePixel (pitch - margin), height - 2 * e - 2 * margin - t };
            clip = { bar.getX(), margin, bar.getWidth(), spacing.clipDepth };
            text = { bar.getX() - 3, bar.getBottom(), bar.getWidth() + 6, t };
        }
        else
        {
            const int length = width - 2 * margin - t - e;
            const int thickness = atLeastOnePixel ((height - 2 * margin - spacing.barGap * (numChannels - 1) - axisWidth - e) / std::max (numChannels, 1));
            bar = { t + margin, margin + i * (thickness + spacing.barGap), length, thickness };
            clip = { width - margin - e + 4, bar.getY(), spacing.clipDepth, bar.getHeight() };
            text = { margin, bar.getY(), t - 4, bar.getHeight() };
        }

        barBounds.push_back (bar);
        clipBounds.push_back (clip);
        textBounds.push_back (text);
    }
}

void LevelMeter::rebuildAxisTicks() {}

} // namespace rimo::editor
