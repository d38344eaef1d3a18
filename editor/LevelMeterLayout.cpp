// LevelMeter: where the bars, clip indicators, texts, readout and axis go.
#include "editor/LevelMeter.h"

#include "framework/values/NumericFunctions.h"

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

    // Scale marks offered to the axis, in scale units.
    constexpr int tickCandidates[] = { -100, -90, -80, -70, -60, -50, -40, -30, -20, -18, -16, -14, -12, -10,
                                       -8, -6, -4, -2, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20 };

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
    updateSettingsButton();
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
    axis.setVisible (! compact);
    axis.setMargin (margin + 1);

    if (verticalBars)
    {
        axis.setBounds (margin, e, axisWidth, height - 2 * e - t);
        axis.setOrientation (Axis::left);
    }
    else
    {
        axis.setBounds (t, height - margin - axisWidth - e, width - t - e, axisWidth);
        axis.setOrientation (Axis::bottom);
    }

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

void LevelMeter::rebuildAxisTicks()
{
    std::vector<Axis::Tick> ticks;

    for (const int candidate : tickCandidates)
    {
        // Below the floor a level sits at the floor too; its label would name the floor wrongly.
        if (static_cast<float> (candidate) < floorLevel)
            continue;

        const float position = levelToPosition (decibelsToGain (static_cast<float> (candidate) - topLevel));

        if (position <= 1.0f)
            ticks.emplace_back (juce::String (candidate), position);
    }

    axis.setRange (floorLevel, topLevel);
    axis.setCustomTicks (ticks);
}

} // namespace rimo::editor
