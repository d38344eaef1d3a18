#include "editor/Axis.h"

#include "framework/representations/IdentityValueMapping.h"
#include "framework/values/NumericFunctions.h"
#include "gui/BaseTheme.h"
#include "gui/ColourIds.h"

#include <algorithm>
#include <cmath>

namespace rimo::editor
{
namespace
{
    constexpr int dragEdgePixels = 8;
    constexpr int lowestDecibelTick = -96;
    // Float magnitudes stay below about 771 dB; the bound keeps an infinite end
    // from making an endless loop.
    constexpr int highestDecibelTick = 800;

    float fontScaleOf (juce::LookAndFeel& lookAndFeel)
    {
        if (auto* theme = dynamic_cast<gui::BaseTheme*> (&lookAndFeel))
            return theme->getFontScale();

        return 1.0f;
    }

    bool isUsableStep (double step) noexcept
    {
        return std::isfinite (step) && step > 0.0;
    }

    /** value with decimals places, or as an integer when decimals is 0. Negative
        zero reads as zero. */
    juce::String withDecimals (double value, int decimals)
    {
        if (decimals >= 1)
            return juce::String (value + 0.0, decimals);

        return juce::String (roundHalfAwayFromZero (value));
    }

    /** The next factor of the 1-2-5 cycle for a step that has been multiplied count
        times. */
    double stepFactor (int count) noexcept
    {
        return count % 3 == 1 ? 2.5 : 2.0;
    }
}

Axis::Axis()
    : mapping (std::make_shared<IdentityValueMapping>()),
      font (fontHeight * fontScaleOf (getLookAndFeel()))
{
}

void Axis::setRange (double minimum, double maximum)
{
    rangeMinimum = minimum;
    rangeMaximum = maximum;
    changed();
}

void Axis::setOrientation (int newOrientation)
{
    orientation = newOrientation;
    changed();
}

void Axis::setMargin (int pixels)
{
    margin = pixels;
    changed();
}

void Axis::setTitle (const juce::String& newTitle)
{
    title = newTitle;
    repaint();
}

void Axis::setCustomTicks (const std::vector<Tick>& newTicks)
{
    labelMode = LabelMode::custom;
    customTicks = newTicks;
    changed();
}

void Axis::setLabelMode (LabelMode mode)
{
    labelMode = mode;
    changed();
}

void Axis::setValueMapping (std::shared_ptr<const BaseValueMapping> newMapping)
{
    mapping = newMapping != nullptr ? std::move (newMapping) : std::make_shared<IdentityValueMapping>();
    changed();
}

void Axis::setRangeDragging (bool enabled, double lowerLimit, double upperLimit) noexcept
{
    rangeDraggingEnabled = enabled;
    dragLowerLimit = lowerLimit;
    dragUpperLimit = upperLimit;
}

void Axis::addListener (Listener* listener)
{
    listeners.add (listener);
}

void Axis::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

std::vector<float> Axis::getTickPositions() const
{
    std::vector<float> positions;
    positions.reserve (ticks.size());

    for (const auto& tick : ticks)
        positions.push_back (tick.position);

    return positions;
}

void Axis::rebuildTicks()
{
    ticks.clear();

    if (hasArea())
    {
        switch (labelMode)
        {
            case LabelMode::stepped:  makeSteppedTicks(); break;
            case LabelMode::decibels: makeDecibelTicks(); break;
            case LabelMode::custom:   makeCustomTicks(); break;
        }
    }

    tickLabelWidths.clear();

    for (const auto& tick : ticks)
        tickLabelWidths.push_back (labelWidth (tick.label));
}

juce::String Axis::formatTickValue (double value, double step)
{
    const auto decimals = isUsableStep (step) ? static_cast<int> (-std::floor (std::log10 (step))) : 0;
    return withDecimals (value, decimals);
}

double Axis::findTickStep (double value, double wantedFraction) const
{
    const auto a = mapping->map (rangeMinimum);
    const auto b = mapping->map (rangeMaximum);
    const auto fractionCovered = [&] (double from, double distance)
    { return (mapping->map (from + distance) - a) / (b - a) - (mapping->map (from) - a) / (b - a); };

    auto step = std::pow (10.0, static_cast<double> (roundHalfAwayFromZero (std::log10 (0.001 / fractionCovered (value, 0.001)))) - 2.0);

    for (int count = 0; isUsableStep (step) && std::abs (fractionCovered (value, step)) < wantedFraction; ++count)
        step *= stepFactor (count);

    return step;
}

//==============================================================================
float Axis::spacingFraction (float widestLabelWidth) const
{
    if (isHorizontal())
        return widestLabelWidth * 2.5f / static_cast<float> (getWidth());

    return fontHeight * 2.0f / static_cast<float> (getHeight());
}

float Axis::labelWidth (const juce::String& label) const
{
    return font.getStringWidthFloat (label);
}

void Axis::makeSteppedTicks()
{
    if (rangeMaximum == rangeMinimum)
        return;

    const auto a = mapping->map (rangeMinimum);
    const auto b = mapping->map (rangeMaximum);
    const auto labelStep = findTickStep (rangeMinimum, 0.1);
    const auto spacing = spacingFraction (std::max (labelWidth (formatTickValue (rangeMinimum, labelStep)),
                                                    labelWidth (formatTickValue (rangeMaximum, labelStep))));
    auto step = findTickStep (rangeMinimum, spacing);

    if (! std::isfinite (a) || ! std::isfinite (b) || ! isUsableStep (step))
        return;

    auto value = std::trunc (rangeMinimum / step) * step;

    while (value <= rangeMaximum)
    {
        const auto position = static_cast<float> ((mapping->map (value) - a) / (b - a));

        if (position >= 0.0f && position <= 1.0f)
            ticks.emplace_back (formatTickValue (value, step), position);

        // A value that lands just short of a multiple of the new step would
        // otherwise give two ticks almost on top of each other.
        const auto limit = value + 0.95 * step;
        step = findTickStep (value, spacing);

        if (! isUsableStep (step))
            return;

        auto next = (std::trunc (value / step) + 1.0) * step;

        if (next < limit)
            next += step;

        if (! (next > value))
            return;

        value = next;
    }
}

void Axis::makeDecibelTicks()
{
    if (rangeMaximum == rangeMinimum)
        return;

    customTicks.clear();
    const auto spacing = spacingFraction (labelWidth ("-0.0"));
    const auto minimumDb = 20.0f * std::log10 (std::abs (static_cast<float> (rangeMinimum)));
    const auto maximumDb = 20.0f * std::log10 (std::abs (static_cast<float> (rangeMaximum)));
    const auto span = rangeMaximum - rangeMinimum;

    if ((rangeMinimum < 0.0) != (rangeMaximum < 0.0) || rangeMinimum == 0.0 || rangeMaximum == 0.0)
    {
        const auto zeroPosition = static_cast<float> (-rangeMinimum / span);
        ticks.emplace_back (juce::String (juce::CharPointer_UTF8 ("-\xe2\x88\x9e")), zeroPosition);
        appendDecibelSide (-1.0, minimumDb, zeroPosition, spacing);
        appendDecibelSide (1.0, maximumDb, zeroPosition, spacing);
        return;
    }

    const auto sign = rangeMinimum > 0.0 ? 1.0 : -1.0;
    const auto step = static_cast<float> (std::pow (10.0, static_cast<double> (roundHalfAwayFromZero (
                                                              std::log10 (std::abs (maximumDb - minimumDb) * spacing) - 1.0))));

    if (! isUsableStep (step))
        return;

    const auto decimals = std::max (0, static_cast<int> (-std::floor (std::log10 (step))));
    auto last = -1.0f;

    for (auto levelDb = std::trunc (minimumDb / step) * static_cast<double> (step); sign * levelDb < sign * maximumDb;
         levelDb += sign * step)
    {
        const auto value = sign * std::pow (10.0, levelDb / 20.0);
        const auto position = static_cast<float> ((value - rangeMinimum) / span);

        if (position >= 0.0f && position <= 1.0f && std::abs (position - last) > spacing)
        {
            ticks.emplace_back (withDecimals (levelDb, decimals), position);
            last = position;
        }
    }
}

void Axis::appendDecibelSide (double sign, double endLevelDb, float zeroPosition, float spacing)
{
    const auto span = rangeMaximum - rangeMinimum;
    const auto highest = std::clamp (roundHalfAwayFromZero (endLevelDb), std::int64_t { lowestDecibelTick },
                                     std::int64_t { highestDecibelTick });
    auto last = zeroPosition;

    for (auto levelDb = lowestDecibelTick; levelDb <= highest; ++levelDb)
    {
        const auto value = static_cast<float> (sign * std::pow (10.0f, static_cast<float> (levelDb) / 20.0f));
        const auto position = static_cast<float> ((value - rangeMinimum) / span);

        if (position >= 0.0f && position <= 1.0f && std::abs (position - last) > spacing)
        {
            ticks.emplace_back (juce::String (levelDb), position);
            last = position;
        }
    }
}

void Axis::makeCustomTicks()
{
    auto widest = 0.0f;

    for (const auto& tick : customTicks)
        widest = std::max (widest, labelWidth (tick.label));

    const auto spacing = spacingFraction (widest);
    auto last = -1.0f;

    for (const auto& tick : customTicks)
    {
        if (std::abs (tick.position - last) > spacing)
        {
            ticks.push_back (tick);
            last = tick.position;
        }
    }
}

void Axis::changed()
{
    rebuildTicks();
    repaint();
}

//==============================================================================
float Axis::pixelOf (float position) const
{
    const auto m = static_cast<float> (margin);

    if (isHorizontal())
        return (static_cast<float> (getWidth()) - 2.0f * m) * position + m;

    const auto h = static_cast<float> (getHeight());
    return h - (h - 2.0f * m) * position - m;
}

void Axis::paint (juce::Graphics& g)
{
    if (! (rangeMaximum - rangeMinimum > 0.0) || ! hasArea())
        return;

    g.setFont (font);
    const auto tickColour = gui::findColourOrBlack (*this, gui::colourIds::axisTick);
    const auto labelColour = gui::findColourOrBlack (*this, gui::colourIds::axisLabel);
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto lineOffset = std::trunc (fontHeight);

    for (std::size_t i = 0; i < ticks.size(); ++i)
    {
        const auto o = pixelOf (ticks[i].position);
        const auto labelWidth = tickLabelWidths[i];
        juce::Line<float> line;
        juce::Point<float> labelOrigin;

        switch (orientation)
        {
            case left:
                line = { w, o, w - tickLength, o };
                labelOrigin = { w - tickLength - labelWidth - labelGap, o - fontHeight / 2.0f };
                break;
            case top:
                line = { o, h - tickLength, o, h };
                labelOrigin = { o - labelWidth / 2.0f, h - tickLength - lineOffset };
                break;
            case right:
                line = { 0.0f, o, tickLength, o };
                labelOrigin = { tickLength + labelGap, o - fontHeight / 2.0f };
                break;
            case bottom:
                line = { o, 0.0f, o, tickLength };
                labelOrigin = { o - labelWidth / 2.0f, tickLength };
                break;
            default:
                continue;
        }

        g.setColour (tickColour);
        g.drawLine (line, 0.5f);
        g.setColour (labelColour);
        g.drawText (ticks[i].label,
                    juce::Rectangle<float> (labelOrigin.x, labelOrigin.y, labelWidth, fontHeight).toType<int>(),
                    juce::Justification::centredLeft, false);
    }

    g.setColour (labelColour);
    paintTitle (g);
}

void Axis::paintTitle (juce::Graphics& g) const
{
    const juce::Graphics::ScopedSaveState savedState (g);
    const auto w = getWidth();
    const auto h = getHeight();
    const auto f = static_cast<int> (fontHeight);
    juce::Point<int> baseline;

    switch (orientation)
    {
        case left:   baseline = { -(h / 2), f }; break;
        case top:    baseline = { w / 2, static_cast<int> (1.6f * fontHeight) }; break;
        case right:  baseline = { -(h / 2), static_cast<int> (static_cast<float> (w) - fontHeight) }; break;
        case bottom: baseline = { w / 2, static_cast<int> (static_cast<float> (h) - fontHeight) }; break;
        default:     return;
    }

    if (! isHorizontal())
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi));

    g.drawSingleLineText (title, baseline.x, baseline.y, juce::Justification::horizontallyCentred);
}

void Axis::resized()
{
    rebuildTicks();
}

//==============================================================================
bool Axis::hitTest (int, int)
{
    return rangeDraggingEnabled;
}

juce::MouseCursor Axis::getMouseCursor()
{
    if (! rangeDraggingEnabled)
        return juce::Component::getMouseCursor();

    switch (dragZone != noZone ? dragZone : zoneAt (getMouseXYRelative()))
    {
        case lowEnd:
        case highEnd:    return juce::MouseCursor::LeftRightResizeCursor;
        case wholeRange: return juce::MouseCursor::DraggingHandCursor;
        case noZone:     break;
    }

    return juce::MouseCursor::NormalCursor;
}

void Axis::mouseDown (const juce::MouseEvent& event)
{
    if (! rangeDraggingEnabled)
        return;

    mappedMinimumAtDragStart = mapping->map (rangeMinimum);
    mappedMaximumAtDragStart = mapping->map (rangeMaximum);
    dragZone = zoneAt (event.getPosition());
}

void Axis::mouseDrag (const juce::MouseEvent& event)
{
    if (! rangeDraggingEnabled || dragZone == noZone)
        return;

    const auto pixelsMoved = isHorizontal() ? event.getDistanceFromDragStartX() : event.getDistanceFromDragStartY();
    const auto lengthPixels = (isHorizontal() ? getWidth() : getHeight()) - 2 * margin;

    if (lengthPixels <= 0)
        return;

    const auto mapped = draggedRange (pixelsMoved * (mappedMaximumAtDragStart - mappedMinimumAtDragStart)
                                      / lengthPixels);
    rangeMinimum = mapping->unmap (mapped.first);
    rangeMaximum = mapping->unmap (mapped.second);
    changed();
    listeners.call ([this] (Listener& l) { l.rangeChanged (rangeMinimum, rangeMaximum); });
}

void Axis::mouseUp (const juce::MouseEvent&)
{
    if (rangeDraggingEnabled)
        dragZone = noZone;
}

void Axis::mouseDoubleClick (const juce::MouseEvent&)
{
    if (rangeDraggingEnabled)
        listeners.call ([] (Listener& l) { l.axisDoubleClicked(); });
}

Axis::DragZone Axis::zoneAt (juce::Point<int> point) const
{
    const auto area = isHorizontal() ? juce::Rectangle<int> (margin, 0, getWidth() - 2 * margin, getHeight())
                                     : juce::Rectangle<int> (0, margin, getWidth(), getHeight() - 2 * margin);

    if (! area.expanded (dragEdgePixels).contains (point))
        return noZone;

    // The ends are told apart by x on vertical axes too.
    if (std::abs (point.x - area.getX()) < dragEdgePixels)
        return lowEnd;

    if (std::abs (area.getRight() - point.x) < dragEdgePixels)
        return highEnd;

    return wholeRange;
}

std::pair<double, double> Axis::draggedRange (double mappedDelta) const
{
    const auto a = mappedMinimumAtDragStart;
    const auto b = mappedMaximumAtDragStart;
    auto low = a + mappedDelta;
    auto high = b + mappedDelta;

    if (dragZone == lowEnd)
    {
        low = std::min (b - minimumMappedSpan, a + mappedDelta);
        high = b;
    }
    else if (dragZone == highEnd)
    {
        low = a;
        high = std::max (a + minimumMappedSpan, b + mappedDelta);
    }

    // Pushed against a limit, the range keeps its span.
    const auto upper = mapping->map (dragUpperLimit);
    const auto lower = mapping->map (dragLowerLimit);
    const auto span = high - low;

    if (high > upper)
        return { std::max (lower, upper - span), upper };

    if (low < lower)
        return { lower, std::min (upper, lower + span) };

    return { low, high };
}

} // namespace rimo::editor
