// LevelMeter: painting the bars, the held and RMS lines, the clip indicators and
// the texts.
#include "editor/LevelMeter.h"

#include "framework/values/NumericFunctions.h"
#include "gui/themes/BaseTheme.h"
#include "gui/themes/ColourIds.h"

#include <algorithm>
#include <cmath>

namespace rimo::editor
{
namespace
{
    // Thickness of the held and RMS lines; line() clamps their start so the whole line stays
    // inside the bar.
    constexpr int lineThickness = 2;
    // levelText shows a number only at or above this; anything lower gets the fixed text.
    constexpr float lowestShownDb = -192.0f;
    // The readout shows its label only when its rectangle is wider than this.
    constexpr int readoutLabelMinWidth = 96;

    /** Pixels of one bar by position along it (0 at the floor, 1 at the top):
        vertical bars grow upwards, horizontal ones to the right. */
    struct BarGeometry
    {
        juce::Rectangle<int> bar;
        bool vertical;

        /** The pixel edge of a position, limited to the bar. */
        int edge (float position) const noexcept
        {
            // Clamping maps out-of-range positions onto the bar ends. Example: vertical bar at y
            // 10, height 100, position 0.25: 10 + int (0.75 * 100) = 85; position 1 gives the top,
            // 10.
            const float p = std::clamp (position, 0.0f, 1.0f);

            if (vertical)
                return bar.getY() + static_cast<int> ((1.0f - p) * static_cast<float> (bar.getHeight()));

            return bar.getX() + static_cast<int> (p * static_cast<float> (bar.getWidth()));
        }

        /** The part of the bar between two positions, from <= to. */
        juce::Rectangle<int> span (float from, float to) const noexcept
        {
            if (vertical)
                return { bar.getX(), edge (to), bar.getWidth(), edge (from) - edge (to) };

            return { edge (from), bar.getY(), edge (to) - edge (from), bar.getHeight() };
        }

        /** A line across the bar at a position, kept inside the bar. */
        juce::Rectangle<int> line (float position) const noexcept
        {
            if (vertical)
            {
                // Position 0 gives the bar's bottom, one row below the bar; clamping to bottom
                // minus thickness keeps the line inside. Example: y 10, height 100: edge 110
                // becomes 108.
                const int y = std::max (bar.getY(), std::min (edge (position), bar.getBottom() - lineThickness));
                return { bar.getX(), y, bar.getWidth(), lineThickness };
            }

            const int x = std::max (bar.getX(), std::min (edge (position), bar.getRight() - lineThickness));
            return { x, bar.getY(), lineThickness, bar.getHeight() };
        }
    };

    // A level of 0 is minus infinity dB; it and anything that low reads as -inf.
    juce::String levelText (float levelDb)
    {
        if (levelDb >= lowestShownDb)
            return juce::String (levelDb, 2);

        return juce::String (juce::CharPointer_UTF8 ("-\xe2\x88\x9e"));
    }
} // namespace

void LevelMeter::colourChanged()
{
    // The colours are cached so paint does no lookups; both change callbacks read them again and
    // repaint.
    readColours();
    repaint();
}

void LevelMeter::lookAndFeelChanged()
{
    readColours();
    repaint();
}

void LevelMeter::readColours()
{
    backgroundColour = gui::findColourOrBlack (*this, gui::colourIds::levelMeterBackground);
    trackColour = gui::findColourOrBlack (*this, gui::colourIds::levelMeterTrack);
    middleColour = gui::findColourOrBlack (*this, gui::colourIds::levelMeterMiddle);
    highColour = gui::findColourOrBlack (*this, gui::colourIds::levelMeterHigh);
    lowColour = gui::findColourOrBlack (*this, gui::colourIds::levelMeterLow);
}

void LevelMeter::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    // Indexing uses c for peakDisplay, heldPeak and rmsDisplay too, so when the layout's channel
    // count differs from peakDisplay only the background is drawn.
    if (layout.barBounds.size() != peakDisplay.size())
        return;

    for (std::size_t c = 0; c < layout.barBounds.size(); ++c)
    {
        // Bars with no area, possible when the meter is small, are skipped, but their texts are
        // still drawn.
        if (layout.barBounds[c].getWidth() > 0 && layout.barBounds[c].getHeight() > 0)
            paintBar (g, c);

        if (! layout.textBounds[c].isEmpty())
            paintValueText (g, c);
    }

    if (! layout.readoutBounds.isEmpty())
        paintReadout (g);
}

void LevelMeter::paintBar (juce::Graphics& g, std::size_t channel) const
{
    const BarGeometry geometry { layout.barBounds[channel], isVertical() };
    // Zone thresholds are shifted by topLevel before conversion, the same offset getValueText adds
    // to shown values, so zones and texts share one scale.
    const auto positionOfDb = [this] (float levelDb) { return levelToPosition (decibelsToGain (levelDb - topLevel)); };
    const float zone1Position = positionOfDb (zone1);
    const float zone2Position = positionOfDb (zone2);
    const float peak = levelToPosition (peakDisplay[channel]);
    const float held = levelToPosition (heldPeak[channel]);

    // The track goes first so the coloured spans and lines overwrite it.
    g.setColour (trackColour);
    g.fillRect (geometry.bar);

    if (tracksMinimum())
    {
        // Gain change grows from the top as the gain falls.
        g.setColour (highColour);
        g.fillRect (geometry.span (peak, 1.0f));
        g.fillRect (geometry.line (held));
    }
    else
    {
        g.setColour (lowColour);
        // Each zone's span is cut at the peak. Example: peak 0.5, zone1 0.6, zone2 0.8: only the
        // low span 0 to 0.5 is drawn.
        g.fillRect (geometry.span (0.0f, std::min (peak, zone1Position)));

        if (peak > zone1Position)
        {
            g.setColour (middleColour);
            g.fillRect (geometry.span (zone1Position, std::min (peak, zone2Position)));
        }

        if (peak > zone2Position)
        {
            g.setColour (highColour);
            g.fillRect (geometry.span (zone2Position, peak));
        }

        // The held line takes the colour of the zone it lies in.
        g.setColour (held > zone2Position ? highColour : held > zone1Position ? middleColour
                                                                              : lowColour);
        g.fillRect (geometry.line (held));

        // The clip indicator lights once the held gain reaches 1; in minimum mode it is not drawn
        // at all.
        g.setColour (heldPeak[channel] >= 1.0f ? highColour : trackColour);
        g.fillRect (layout.clipBounds[channel]);
    }

    // The RMS line is drawn last, over the bar in both modes.
    g.setColour (juce::Colours::white);
    g.fillRect (geometry.line (levelToPosition (rmsDisplay[channel])));
}

juce::String LevelMeter::getValueText (std::size_t channel) const
{
    // A held gain of 1 shows as topLevel.
    return levelText (gainToDecibels (heldPeak[channel]) + topLevel);
}

juce::String LevelMeter::getReadoutText() const
{
    juce::String text;

    // Under an oversampling factor of 4 the label says "Peak", from 4 up "True peak".
    if (layout.readoutBounds.getWidth() > readoutLabelMinWidth)
        text << juce::translate (oversamplingFactor < 4 ? "Peak" : "True peak") << ": ";

    // Unlike the value texts, the overall peak is shown without the topLevel offset.
    return text + levelText (gainToDecibels (overallPeak));
}

void LevelMeter::paintValueText (juce::Graphics& g, std::size_t channel) const
{
    // At or above the scale's reference (0 in scale units).
    const bool atReference = heldPeak[channel] >= decibelsToGain (-topLevel);

    g.setColour (atReference ? highColour : juce::Colours::white);
    g.drawText (getValueText (channel), layout.textBounds[channel],
                isVertical() ? juce::Justification::centredBottom : juce::Justification::centredRight, false);
}

void LevelMeter::paintReadout (juce::Graphics& g) const
{
    g.setColour (gainToDecibels (overallPeak) >= topLevel ? highColour : juce::Colours::white);
    g.drawText (getReadoutText(), layout.readoutBounds, juce::Justification::centredTop, true);
}

} // namespace rimo::editor
