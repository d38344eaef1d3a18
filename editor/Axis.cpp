/*
 * Draws a labelled plot axis as a JUCE component and lets the user drag its range. Every setter
 * that affects ticks ends in changed, which builds an AxisTicks from the current range, size,
 * mapping and font, asks it for ticks by label mode, and measures each label into tickLabelWidths,
 * kept index for index with ticks for paint. paint places each tick through pixelOf inside the
 * margins, on the edge given by orientation, and paintTitle rotates for vertical sides. The mouse
 * handlers act only while range dragging is enabled: mouseDown records the mapped ends and the
 * zone under the pointer, and each mouseDrag recomputes the range from those start values, clamps
 * it in draggedRange, remakes the ticks and tells the listeners.
 */
#include "editor/Axis.h"

#include "framework/representations/IdentityValueMapping.h"
#include "gui/themes/BaseTheme.h"
#include "gui/themes/ColourIds.h"

#include <algorithm>
#include <cmath>

namespace rimo::editor
{
namespace
{
    // Grab tolerance in pixels: the hit area reaches this far past the axis length on every side,
    // and a point this close in x to either end grabs that end.
    constexpr int dragEdgePixels = 8;

    // The current look and feel's font scale when it is a gui::BaseTheme; any other look and feel
    // gives 1.
    float fontScaleOf (juce::LookAndFeel& lookAndFeel)
    {
        if (auto* theme = dynamic_cast<gui::BaseTheme*> (&lookAndFeel))
            return theme->getFontScale();

        return 1.0f;
    }
}

// font is built from fontHeight in the initialiser list, which works because fontHeight is
// declared before font and so already holds 12. The scale is read only here; nothing in this class
// rereads it later.
Axis::Axis()
    : mapping (std::make_shared<IdentityValueMapping>()),
      font (fontHeight * fontScaleOf (getLookAndFeel()))
{
}

// No ordering check: a reversed or empty range is stored as is, and paint then draws nothing
// unless maximum exceeds minimum.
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

// The title plays no part in the ticks, so a repaint is enough.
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
    // A null mapping falls back to the identity, so tickRule and the drag code can dereference
    // mapping.
    mapping = newMapping != nullptr ? std::move (newMapping) : std::make_shared<IdentityValueMapping>();
    changed();
}

// Only stores the settings and neither remakes nor repaints. The limits are mapped at drag time,
// through whatever mapping is in effect then.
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

// tickLabelWidths is rebuilt right after ticks so both stay the same length; paint reads them by
// the same index.
void Axis::rebuildTicks()
{
    ticks.clear();

    // A zero or negative size leaves ticks, and so tickLabelWidths, empty.
    if (hasArea())
    {
        const auto rule = tickRule();

        switch (labelMode)
        {
            case LabelMode::stepped:
                ticks = rule.stepped();
                break;
            case LabelMode::decibels:
                // Decibel ticks take the custom list's place: a later switch to
                // custom labels shows none until new ones are set.
                if (rangeMaximum != rangeMinimum)
                    customTicks.clear();
                ticks = rule.decibels();
                break;
            case LabelMode::custom:
                ticks = rule.custom (customTicks);
                break;
        }
    }

    tickLabelWidths.clear();

    for (const auto& tick : ticks)
        tickLabelWidths.push_back (labelWidth (tick.label));
}

juce::String Axis::formatTickValue (double value, double step)
{
    return AxisTicks::formatValue (value, step);
}

// Builds a fresh AxisTicks, so the answer follows the latest range, size and mapping.
double Axis::findTickStep (double value, double wantedFraction) const
{
    return tickRule().findStep (value, wantedFraction);
}

//==============================================================================
float Axis::labelWidth (const juce::String& label) const
{
    return font.getStringWidthFloat (label);
}

AxisTicks Axis::tickRule() const
{
    const auto measure = [this] (const juce::String& label) { return labelWidth (label); };
    // The rule keeps a pointer to *mapping and a lambda that captures this, so it is valid only
    // while this axis and its current mapping live; the callers here use it at once.
    return { rangeMinimum, rangeMaximum, *mapping, { getWidth(), getHeight(), isHorizontal(), fontHeight, measure } };
}

void Axis::changed()
{
    rebuildTicks();
    repaint();
}

//==============================================================================
float Axis::pixelOf (float position) const
{
    // Position 0 maps to the low end and 1 to the high end inside the margins, left to right when
    // horizontal. With width 217 and margin 17, position 0.5 gives (217 - 34) * 0.5 + 17 = 108.5.
    const auto m = static_cast<float> (margin);

    if (isHorizontal())
        return (static_cast<float> (getWidth()) - 2.0f * m) * position + m;

    // Screen y grows downward, so vertical positions are flipped: height 217 and margin 17 put
    // position 0 at 200 and 1 at 17.
    const auto h = static_cast<float> (getHeight());
    return h - (h - 2.0f * m) * position - m;
}

void Axis::paint (juce::Graphics& g)
{
    // The negated comparison also returns when an end is NaN, where the difference is not greater
    // than 0.
    if (! (rangeMaximum - rangeMinimum > 0.0) || ! hasArea())
        return;

    g.setFont (font);
    const auto tickColour = gui::findColourOrBlack (*this, gui::colourIds::axisTick);
    const auto labelColour = gui::findColourOrBlack (*this, gui::colourIds::axisLabel);
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // Top-side labels are lifted by the whole-pixel font height so their box ends where the tick
    // marks begin.
    const auto lineOffset = std::trunc (fontHeight);

    for (std::size_t i = 0; i < ticks.size(); ++i)
    {
        const auto o = pixelOf (ticks[i].position);
        const auto labelWidth = tickLabelWidths[i];
        juce::Line<float> line;
        juce::Point<float> labelOrigin;

        // Marks sit on the edge facing the plot with labels beyond them: left axes draw from the
        // right edge, top from the bottom, right from the left and bottom from the top. Labels are
        // centred on the tick in y on vertical sides and in x on horizontal ones.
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
                // setOrientation stores any int, so an orientation outside 0 .. 3 draws no ticks.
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
    // The saved state undoes the rotation below once the title is drawn, so later painting is not
    // rotated.
    const juce::Graphics::ScopedSaveState savedState (g);
    const auto w = getWidth();
    const auto h = getHeight();
    const auto f = static_cast<int> (fontHeight);
    juce::Point<int> baseline;

    // Vertical baselines are given in the rotated frame: the quarter turn back maps (x, y) to
    // screen (y, -x), so x = -(h / 2) centres the title vertically and y becomes its screen x,
    // fontHeight in from the left edge on a left axis or from the right edge on a right axis. The
    // text then reads bottom to top.
    switch (orientation)
    {
        case left: baseline = { -(h / 2), f }; break;
        case top: baseline = { w / 2, static_cast<int> (1.6f * fontHeight) }; break;
        case right: baseline = { -(h / 2), static_cast<int> (static_cast<float> (w) - fontHeight) }; break;
        case bottom: baseline = { w / 2, static_cast<int> (static_cast<float> (h) - fontHeight) }; break;
        default: return;
    }

    if (! isHorizontal())
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi));

    g.drawSingleLineText (title, baseline.x, baseline.y, juce::Justification::horizontallyCentred);
}

void Axis::resized()
{
    // Spacing and hasArea depend on the size, so every resize remakes the ticks.
    rebuildTicks();
}

//==============================================================================
bool Axis::hitTest (int, int)
{
    // Returning false while dragging is off lets clicks reach whatever lies behind the axis.
    return rangeDraggingEnabled;
}

juce::MouseCursor Axis::getMouseCursor()
{
    if (! rangeDraggingEnabled)
        return juce::Component::getMouseCursor();

    // During a drag the zone picked at mouseDown wins, so the cursor keeps its shape when the
    // pointer leaves that zone.
    switch (dragZone != noZone ? dragZone : zoneAt (getMouseXYRelative()))
    {
        case lowEnd:
        case highEnd: return juce::MouseCursor::LeftRightResizeCursor;
        case wholeRange: return juce::MouseCursor::DraggingHandCursor;
        case noZone: break;
    }

    return juce::MouseCursor::NormalCursor;
}

void Axis::mouseDown (const juce::MouseEvent& event)
{
    if (! rangeDraggingEnabled)
        return;

    // The mapped ends are kept from the press, and each drag step works from them and the total
    // distance since the press, so rounding does not build up across events.
    mappedMinimumAtDragStart = mapping->map (rangeMinimum);
    mappedMaximumAtDragStart = mapping->map (rangeMaximum);
    dragZone = zoneAt (event.getPosition());
}

void Axis::mouseDrag (const juce::MouseEvent& event)
{
    if (! rangeDraggingEnabled || dragZone == noZone)
        return;

    const auto pixelsMoved = isHorizontal() ? event.getDistanceFromDragStartX() : event.getDistanceFromDragStartY();
    // The usable length excludes both margins, as in pixelOf; with none left the drag is ignored,
    // which also avoids a division by zero.
    const auto lengthPixels = (isHorizontal() ? getWidth() : getHeight()) - 2 * margin;

    if (lengthPixels <= 0)
        return;

    // Pixels become mapped units in proportion to the mapped span: identity mapping, range 0 ..
    // 100 and 200 usable pixels, a 20 pixel move gives a delta of 10. A move right or down counts
    // as positive.
    const auto mapped = draggedRange (pixelsMoved * (mappedMaximumAtDragStart - mappedMinimumAtDragStart)
                                      / lengthPixels);
    // The ticks are remade before the listeners hear the new range, so a listener reading getTicks
    // sees the new ones.
    rangeMinimum = mapping->unmap (mapped.first);
    rangeMaximum = mapping->unmap (mapped.second);
    changed();
    listeners.call ([this] (Listener& l) { l.rangeChanged (rangeMinimum, rangeMaximum); });
}

void Axis::mouseUp (const juce::MouseEvent&)
{
    // Clearing the zone ends the drag; mouseDrag returns early until the next press sets it again.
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

    // A press outside the margin-trimmed area grown by dragEdgePixels grabs nothing.
    if (! area.expanded (dragEdgePixels).contains (point))
        return noZone;

    // The ends are told apart by x on vertical axes too.
    if (std::abs (point.x - area.getX()) < dragEdgePixels)
        return lowEnd;

    // lowEnd is tested first, so on an area narrower than twice dragEdgePixels a point near both
    // ends grabs the low end.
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

    // A moved end stays at least minimumMappedSpan from the other: from 0 .. 100, a low-end delta
    // of 120 gives min(99, 120) = 99.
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
