/*
 * Draws curves, a grid, guide lines and draggable handles in a component, and turns mouse input
 * into handle, selection and lasso events. Points are given in value units, where 0 .. 1 spans the
 * drawing area inside the margins with y upwards, and valueToPixel and pixelToValue convert
 * between value units and pixels. Mouse handling runs a small state machine: idle, then
 * pressedOnHandle and draggingHandle for a handle, or lassoing for a press on empty space. Each
 * change calls a virtual hook and then the registered listeners. Only the curve map is guarded by
 * curvesLock, which setCurve, getCurve and paintCurves share; handles, the grid and the selection
 * are used without it.
 */
#include "editor/CurveEditor.h"

#include "gui/themes/BaseTheme.h"
#include "gui/themes/ColourIds.h"

#include <algorithm>
#include <cmath>

namespace rimo::editor
{
namespace
{
    // A press on a handle becomes a drag only once the pointer has moved at least this many pixels
    // from the press, so a plain click does not move the handle.
    constexpr int dragThresholdPixels = 4;
    constexpr float bubbleFontHeight = 13.0f;
    // Width in pixels of the shadow gradients along the top and left edges.
    constexpr float shadowDepth = 6.0f;
    const juce::Colour readoutGrey { 0xff808080 };

    /** Values are drawn within -2 .. 2; a missing value (NaN) at 0. */
    float clampForDrawing (float value) noexcept
    {
        // The NaN check is needed because std::clamp returns NaN unchanged: both of its
        // comparisons fail for NaN.
        return std::isnan (value) ? 0.0f : std::clamp (value, -2.0f, 2.0f);
    }

    // Lets pixelToValue map pixels outside the drawing area onto its nearest edge.
    float clampToUnit (float value) noexcept
    {
        return std::clamp (value, 0.0f, 1.0f);
    }

    juce::Colour hoverColour (juce::Colour colour) noexcept
    {
        // Moves each colour channel a third of the way towards 255 and keeps alpha; for example, 0
        // becomes 85 and 150 becomes 185.
        const auto lighten = [] (juce::uint8 c) { return static_cast<juce::uint8> (255.0f - (255.0f - static_cast<float> (c)) * 0.6666667f); };

        return juce::Colour (lighten (colour.getRed()), lighten (colour.getGreen()), lighten (colour.getBlue()),
                             colour.getAlpha());
    }

    /** The shape in unit coordinates (y downwards) turned by quarterTurns; empty
        for an unknown shape. */
    juce::Path unitShape (int shape, int quarterTurns)
    {
        // The shapes are centred on the origin and span -0.5 .. 0.5, so the scale in paintHandle
        // makes each one size pixels across. With y downwards, the triangle points down and the
        // tee's stem hangs below its bar.
        juce::Path path;

        switch (shape)
        {
            case CurveEditor::Handle::ellipse:
                path.addEllipse (-0.5f, -0.5f, 1.0f, 1.0f);
                break;
            case CurveEditor::Handle::square:
                path.addRectangle (-0.5f, -0.5f, 1.0f, 1.0f);
                break;
            case CurveEditor::Handle::triangle:
                path.addTriangle (-0.5f, -0.25f, 0.0f, 0.25f, 0.5f, -0.25f);
                break;
            case CurveEditor::Handle::tee:
                path.startNewSubPath (-0.5f, -0.25f);
                for (const auto& corner : { juce::Point<float> (0.5f, -0.25f), { 0.5f, -0.05f }, { 0.1f, -0.05f }, { 0.1f, 0.25f }, { -0.1f, 0.25f }, { -0.1f, -0.05f }, { -0.5f, -0.05f } })
                    path.lineTo (corner);
                path.closeSubPath();
                break;
            // Returns before the rotation; an empty path fills and strokes nothing.
            default:
                return path;
        }

        // Turns the shape about its centre, before paintHandle scales it and moves it into place.
        path.applyTransform (juce::AffineTransform::rotation (static_cast<float> (quarterTurns)
                                                              * juce::MathConstants<float>::halfPi));
        return path;
    }
}

CurveEditor::CurveEditor()
{
    setSize (320, 200);
}

void CurveEditor::setCurve (int id, const Curve& curve)
{
    // Takes the lock that paintCurves holds while drawing, so a curve is never replaced in the
    // middle of a paint.
    const juce::ScopedLock lock (curvesLock);
    curves.set (id, curve);
}

Curve CurveEditor::getCurve (int id) const
{
    const juce::ScopedLock lock (curvesLock);
    // Returns a copy, so no reference into the map outlives the lock. An unknown id gives a curve
    // with no points, which paintCurve skips.
    return curves.contains (id) ? curves[id] : Curve();
}

// Values are in value units. The lines span the whole component, and no repaint is requested here.
void CurveEditor::setGridLines (const std::vector<float>& horizontalLineValues,
                                const std::vector<float>& verticalLineValues)
{
    horizontalLines = horizontalLineValues;
    verticalLines = verticalLineValues;
}

// Replaces any handle with the same id. There is no lock and no repaint.
void CurveEditor::setHandle (int id, const Handle& handle)
{
    handles.set (id, handle);
}

CurveEditor::Handle CurveEditor::getHandle (int id) const
{
    // Any absent id, -1 included, gives a default Handle.
    return handles.contains (id) ? handles[id] : Handle();
}

// The hit box is a square from centre - size to centre + size, so it is twice as wide as the drawn
// shape. For example, a handle centred at (100, 50) with size 8 is hit for x 92 .. 107 and y 42 ..
// 57. Among the hits the nearest centre wins; the result is -1 when nothing is hit.
int CurveEditor::findHandleAt (juce::Point<int> point) const
{
    int nearestId = -1;
    int nearestDistance = 0;

    for (juce::HashMap<int, Handle>::Iterator i (handles); i.next();)
    {
        const auto centre = valueToPixel ({ i.getValue().x, i.getValue().y }).toInt();
        const auto r = static_cast<int> (i.getValue().size);
        const auto hit = point.x >= centre.x - r && point.x < centre.x + r
                         && point.y >= centre.y - r && point.y < centre.y + r;
        // The distance is truncated to whole pixels, so a tie keeps the handle met first in the
        // map's iteration order.
        const auto distance = static_cast<int> (point.toFloat().getDistanceFrom (centre.toFloat()));

        if (hit && (nearestId == -1 || distance < nearestDistance))
        {
            nearestId = i.getKey();
            nearestDistance = distance;
        }
    }

    return nearestId;
}

void CurveEditor::deselectAllHandles()
{
    for (juce::HashMap<int, Handle>::Iterator i (handles); i.next();)
        handles.getReference (i.getKey()).selected = false;
}

// Each margin insets the drawing area on both opposite sides; both conversions use them.
void CurveEditor::setMargins (float horizontalPixels, float verticalPixels) noexcept
{
    horizontalMargin = horizontalPixels;
    verticalMargin = verticalPixels;
}

void CurveEditor::setLassoEnabled (bool enabled) noexcept
{
    lassoEnabled = enabled;
}

void CurveEditor::setReadoutEnabled (bool enabled) noexcept
{
    readoutEnabled = enabled;
}

void CurveEditor::addListener (Listener* listener)
{
    listeners.add (listener);
}

void CurveEditor::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

// x = (w - 1 - 2m) * v + 1 + m. With a width of 321 and a margin of 10, the span is 300, so v = 0
// gives 11, v = 0.5 gives 161 and v = 1 gives 311. For y, value 1 maps to the top. Clamping to -2
// .. 2 lets points outside the area be drawn while keeping them bounded.
juce::Point<float> CurveEditor::valueToPixel (juce::Point<float> value) const noexcept
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    return { (w - 1.0f - 2.0f * horizontalMargin) * clampForDrawing (value.x) + 1.0f + horizontalMargin,
             (h - 1.0f - 2.0f * verticalMargin) * (1.0f - clampForDrawing (value.y)) + 1.0f + verticalMargin };
}

// This inverts valueToPixel and clamps the result to 0 .. 1. With the numbers above, pixel 161
// gives 0.5 and pixel 400 gives 1.
juce::Point<float> CurveEditor::pixelToValue (juce::Point<float> pixel) const noexcept
{
    const auto spanX = static_cast<float> (getWidth()) - 1.0f - 2.0f * horizontalMargin;
    const auto spanY = static_cast<float> (getHeight()) - 1.0f - 2.0f * verticalMargin;

    // Without a drawing area every pixel is the origin.
    if (spanX <= 0.0f || spanY <= 0.0f)
        return {};

    return { clampToUnit ((pixel.x - 1.0f - horizontalMargin) / spanX),
             clampToUnit (1.0f - (pixel.y - 1.0f - verticalMargin) / spanY) };
}

//==============================================================================
void CurveEditor::handleChanged (int, Handle&) {}
// These default hooks, like handleChanged above, do nothing; where they are called, it is before
// the matching listener call.
void CurveEditor::selectionChanged (int) {}
void CurveEditor::handleDoubleClicked (int, const Handle&) {}
void CurveEditor::emptyAreaDoubleClicked (juce::Point<float>) {}
void CurveEditor::emptyAreaClicked (juce::Point<float>, juce::ModifierKeys) {}

// An empty text makes paintBubble draw nothing, so the readout shows only its crosshair.
void CurveEditor::getReadoutText (juce::Point<float>, juce::String& text)
{
    text.clear();
}

//==============================================================================
void CurveEditor::mouseMove (const juce::MouseEvent& event)
{
    // Hover and the readout follow the pointer only while idle; during a press, drag or lasso the
    // hovered handle stays as it was.
    if (state == idle)
    {
        const auto hit = findHandleAt (event.getPosition());

        if (hit != hoveredId)
        {
            hoveredId = hit;
            repaint();
        }

        updateReadout (event.mods.isAltDown(), event.getPosition());
    }

    // Repaints on every move while the bubble shows, so the bubble follows the pointer.
    if (bubbleVisible)
        repaint();
}

// Drops any press, drag or lasso state and hides the bubble.
void CurveEditor::mouseExit (const juce::MouseEvent&)
{
    state = idle;
    bubbleVisible = false;
    repaint();
}

void CurveEditor::mouseDown (const juce::MouseEvent& event)
{
    const auto hit = findHandleAt (event.getPosition());

    if (hit != selectedId)
    {
        const auto hitHandle = getHandle (hit);
        // Ctrl or Shift keeps the other selected handles.
        const auto keepsOthers = event.mods.isCtrlDown() || event.mods.isShiftDown();

        // The others are cleared only for a press on an unselected, selectable handle without
        // those keys, and only with lasso enabled.
        if (hit != -1 && ! hitHandle.selected && hitHandle.selectable && ! keepsOthers && lassoEnabled)
            deselectAllHandles();

        selectHandle (hit);
    }

    // From here on, selectedId is the handle under the pointer, or -1.
    if (selectedId != -1)
        pressSelectedHandle();
    else if (lassoEnabled)
        startLasso (event.getPosition());
}

void CurveEditor::mouseDrag (const juce::MouseEvent& event)
{
    switch (state)
    {
        case pressedOnHandle:
            // This only switches the state; the handle moves from the next drag event on.
            if (event.getDistanceFromDragStart() >= dragThresholdPixels)
                state = draggingHandle;
            break;
        case draggingHandle:
            dragSelectedHandle (event);
            break;
        case lassoing:
            dragLasso (event.getPosition());
            break;
        case idle:
            break;
    }
}

void CurveEditor::mouseUp (const juce::MouseEvent& event)
{
    bubbleVisible = false;

    // With no selected handle, each release counts as a click on empty space, including the end of
    // a lasso that selected nothing.
    if (selectedId == -1)
    {
        const auto value = pixelToValue (event.getPosition().toFloat());
        emptyAreaClicked (value, event.mods);
        listeners.call ([this, value, &event] (Listener& l) { l.emptyAreaClicked (*this, value, event.mods); });
    }
    else
    {
        const auto handle = getHandle (selectedId);
        // Reported on every release of a selected handle, dragged or not.
        listeners.call ([this, &handle] (Listener& l) { l.handleReleased (*this, selectedId, handle); });
        repaint();
    }

    if (state != idle)
    {
        state = idle;
        repaint();
    }
}

void CurveEditor::mouseDoubleClick (const juce::MouseEvent& event)
{
    // Triple and longer clicks are ignored.
    if (event.getNumberOfClicks() > 2)
        return;

    // The press that started the double click has already selected the handle under the pointer.
    if (selectedId != -1)
    {
        const auto handle = getHandle (selectedId);
        handleDoubleClicked (findHandleAt (event.getPosition()), handle);
        listeners.call ([this, &handle] (Listener& l) { l.handleDoubleClicked (*this, selectedId, handle); });
    }
    else
    {
        const auto value = pixelToValue (event.getPosition().toFloat());
        emptyAreaDoubleClicked (value);
        listeners.call ([this, value] (Listener& l) { l.emptyAreaDoubleClicked (*this, value); });
    }
}

void CurveEditor::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    // Alt shows the readout only while idle; any other key change hides it.
    updateReadout (modifiers.isAltDown() && state == idle, getMouseXYRelative());
}

// Hooks and listeners are notified even for -1, the empty selection.
void CurveEditor::selectHandle (int id)
{
    selectedId = id;
    selectionChanged (id);
    listeners.call ([this, id] (Listener& l) { l.selectionChanged (*this, id); });
}

void CurveEditor::pressSelectedHandle()
{
    const auto id = selectedId;
    state = pressedOnHandle;
    auto handle = getHandle (id);
    // A pressed handle shows as selected only when it is selectable and lasso is enabled.
    handle.selected = handle.selectable && lassoEnabled;
    listeners.call ([this, id, &handle] (Listener& l) { l.handlePressed (*this, id, handle); });
    listeners.call ([this, id, &handle] (Listener& l) { l.handleChanged (*this, id, handle); });
    // The copy is stored after handlePressed and handleChanged have both been sent to the
    // listeners.
    handles.set (id, handle);
    updateReadout (false, {});
}

// A lasso clears the selection and starts as a zero-size rectangle at the press point.
void CurveEditor::startLasso (juce::Point<int> point)
{
    state = lassoing;
    selectHandle (-1);
    deselectAllHandles();
    lassoStart = point;
    lassoArea = { point.x, point.y, 0, 0 };
    updateReadout (false, {});
}

// The handle's centre jumps to the pointer's value, clamped to 0 .. 1, and does not move by the
// drag offset.
void CurveEditor::dragSelectedHandle (const juce::MouseEvent& event)
{
    const auto id = selectedId;
    const auto value = pixelToValue (event.getPosition().toFloat());
    const auto alt = event.mods.isAltDown();
    const auto shift = event.mods.isShiftDown();
    auto handle = getHandle (id);

    // Alt alone keeps x, so the handle moves vertically; Alt and Shift keep y.
    if (! (alt && ! shift))
        handle.x = value.x;

    if (! (alt && shift))
        handle.y = value.y;

    // The hook and the listeners see the new position before it is stored.
    handleChanged (id, handle);
    listeners.call ([this, id, &handle] (Listener& l) { l.handleChanged (*this, id, handle); });
    handles.set (id, handle);
    repaint();
}

void CurveEditor::dragLasso (juce::Point<int> point)
{
    // The rectangle is normalised, so a drag in any direction gives a non-negative size.
    lassoArea = { std::min (lassoStart.x, point.x), std::min (lassoStart.y, point.y),
                  std::abs (point.x - lassoStart.x), std::abs (point.y - lassoStart.y) };

    // The keys are copied first, so the loop walks a fixed list while selectHandle runs hooks and
    // listeners.
    std::vector<int> ids;

    for (juce::HashMap<int, Handle>::Iterator i (handles); i.next();)
        ids.push_back (i.getKey());

    for (const auto id : ids)
    {
        auto& handle = handles.getReference (id);
        const auto centre = valueToPixel ({ handle.x, handle.y }).roundToInt();
        // A handle is selected while its rounded centre lies inside the rectangle, whose right and
        // bottom edges are exclusive, and only if it is selectable.
        handle.selected = lassoArea.contains (centre) && handle.selectable;

        // The first handle found inside becomes selectedId, even an unselectable one. It stays
        // selectedId for the rest of the lasso.
        if (lassoArea.contains (centre) && selectedId == -1)
            selectHandle (id);
    }

    repaint();
}

void CurveEditor::updateReadout (bool show, juce::Point<int> point)
{
    // Showing the readout hides the cursor and anchors the crosshair at the point. The listeners
    // may supply the text; if they leave it empty, the hook is asked.
    if (show && readoutEnabled)
    {
        grabKeyboardFocus();
        readoutMode = true;
        bubbleVisible = true;
        setMouseCursor (juce::MouseCursor::NoCursor);
        bubbleAnchor = point.toFloat();
        const auto value = pixelToValue (bubbleAnchor);
        listeners.call ([this, value] (Listener& l) { l.readoutTextRequested (*this, value, bubbleText); });

        if (bubbleText.isEmpty())
            getReadoutText (value, bubbleText);

        // There is no repaint in this branch: mouseMove repaints while the bubble is visible.
        return;
    }

    setMouseCursor (juce::MouseCursor::NormalCursor);
    readoutMode = false;
    bubbleVisible = false;
    repaint();
}

//==============================================================================
void CurveEditor::paint (juce::Graphics& g)
{
    // A zero-size component paints nothing.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    // The layers are drawn in order, each over the previous: background, grid, lasso, guides,
    // curves, handles, bubble, outline, shadow.
    g.fillAll (gui::findColourOrBlack (*this, gui::colourIds::curveEditorBackground));
    paintGrid (g);

    if (state == lassoing)
        paintLasso (g);

    paintGuides (g);
    paintCurves (g);
    paintHandles (g);

    if (bubbleVisible)
        paintBubble (g);

    g.setColour (gui::findColourOrBlack (*this, gui::colourIds::curveEditorOutline));
    g.drawRect (getLocalBounds().toFloat(), 1.0f);
    paintShadow (g);
}

void CurveEditor::paintGrid (juce::Graphics& g) const
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    g.setColour (gui::findColourOrBlack (*this, gui::colourIds::curveEditorGrid));

    for (const auto value : verticalLines)
    {
        const auto x = valueToPixel ({ value, 0.0f }).x;
        g.drawLine (x, 0.0f, x, h, 0.5f);
    }

    for (const auto value : horizontalLines)
    {
        const auto y = valueToPixel ({ 0.0f, value }).y;
        g.drawLine (0.0f, y, w, y, 0.5f);
    }
}

// A faint white fill under a stronger white outline.
void CurveEditor::paintLasso (juce::Graphics& g) const
{
    g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (0x1a)));
    g.fillRect (lassoArea);
    g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (0x4c)));
    g.drawRect (lassoArea.toFloat(), 1.0f);
}

void CurveEditor::paintGuides (juce::Graphics& g) const
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    // Each flagged handle draws a line across the whole component in its own colour, through its
    // centre.
    for (juce::HashMap<int, Handle>::Iterator i (handles); i.next();)
    {
        const auto& handle = i.getValue();
        const auto centre = valueToPixel ({ handle.x, handle.y });
        g.setColour (handle.colour);

        if ((handle.flags & Handle::horizontalGuide) != 0)
            g.drawLine (0.0f, centre.y, w, centre.y, 1.0f);

        if ((handle.flags & Handle::verticalGuide) != 0)
            g.drawLine (centre.x, 0.0f, centre.x, h, 1.0f);
    }
}

void CurveEditor::paintCurves (juce::Graphics& g) const
{
    // The lock is held for the whole drawing pass, so setCurve waits until it ends.
    const juce::ScopedLock lock (curvesLock);

    for (juce::HashMap<int, Curve>::Iterator i (curves); i.next();)
        paintCurve (g, i.getValue());
}

void CurveEditor::paintCurve (juce::Graphics& g, const Curve& curve) const
{
    // A curve needs at least two points to draw.
    if (curve.points.size() < 2)
        return;

    if (curve.lineColour.getAlpha() != 0)
    {
        juce::Path line;
        traceCurve (line, curve.points, true);
        g.setColour (curve.lineColour);
        g.strokePath (line, juce::PathStrokeType (curve.lineWidth, juce::PathStrokeType::mitered,
                                                  juce::PathStrokeType::butt));
    }

    if (curve.fillColour.getAlpha() != 0)
    {
        // The fill level ignores the margins and is not clamped.
        const auto w = static_cast<float> (getWidth());
        // With a height of 201, fillLevel 0 puts the baseline at 201 (the bottom edge), 0.5 at 101
        // and 1 at 1.
        const auto baseline = 1.0f + (static_cast<float> (getHeight()) - 1.0f) * (1.0f - curve.fillLevel);
        juce::Path area;
        area.startNewSubPath (0.0f, baseline);
        // The fill traces the same points as the line, then closes along the baseline.
        traceCurve (area, curve.points, false);
        area.lineTo (w, baseline);
        area.closeSubPath();
        g.setColour (curve.fillColour);
        g.fillPath (area);
    }
}

void CurveEditor::traceCurve (juce::Path& path, const std::vector<juce::Point<float>>& points, bool startsPath) const
{
    // The first and last points sit on the left and right edges whatever their x.
    const juce::Point<float> first (0.0f, valueToPixel (points.front()).y);

    if (startsPath)
        path.startNewSubPath (first);
    else
        path.lineTo (first);

    // Only the interior points keep their own x.
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        path.lineTo (valueToPixel (points[i]));

    // The last point sits on the right edge at x = width.
    path.lineTo (static_cast<float> (getWidth()), valueToPixel (points.back()).y);
}

void CurveEditor::paintHandles (juce::Graphics& g)
{
    for (juce::HashMap<int, Handle>::Iterator i (handles); i.next();)
        paintHandle (g, i.getKey(), i.getValue());
}

void CurveEditor::paintHandle (juce::Graphics& g, int id, const Handle& handle)
{
    const auto centre = valueToPixel ({ handle.x, handle.y });
    const auto shape = unitShape (handle.shape, handle.rotation);
    // The shape is scaled to size pixels and then moved to the centre; unitShape has already
    // rotated it.
    const auto transform = juce::AffineTransform::scale (handle.size).translated (centre);

    // The white 2.5-pixel outline is drawn first, so the fill covers its inner half and a ring
    // shows outside the shape.
    if (handle.selected)
    {
        g.setColour (juce::Colours::white);
        g.strokePath (shape, juce::PathStrokeType (2.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                      transform);
    }

    g.setColour (id == hoveredId ? hoverColour (handle.colour) : handle.colour);
    g.fillPath (shape, transform);

    if (handle.label.isNotEmpty())
    {
        g.setColour (gui::findColourOrBlack (*this, gui::colourIds::curveEditorHandleLabel));
        // The label's font height equals the handle size, and the label is centred in a
        // size-by-size square on the handle.
        g.setFont (handle.size);
        g.drawText (handle.label,
                    juce::Rectangle<float> (centre.x - handle.size / 2.0f, centre.y - handle.size / 2.0f, handle.size,
                                            handle.size),
                    juce::Justification::centred, false);
    }

    // While the selected handle is pressed or dragged, painting shows the bubble. It is anchored
    // below a handle in the upper half of the area and above one in the lower half.
    if (state != idle && id == selectedId)
    {
        bubbleVisible = true;
        bubbleAnchor = handle.y > 0.5f ? juce::Point<float> (centre.x, centre.y + 2.0f * handle.size + 8.0f)
                                       : juce::Point<float> (centre.x, centre.y - 2.0f * handle.size);
    }
}

void CurveEditor::paintBubble (juce::Graphics& g) const
{
    // Without text there is no box.
    if (bubbleText.isEmpty())
        return;

    const juce::Font font (bubbleFontHeight);
    const auto w = static_cast<int> (font.getStringWidthFloat (bubbleText)) + 2;
    const auto h = static_cast<int> (bubbleFontHeight);
    const auto anchorX = static_cast<int> (bubbleAnchor.x);
    const auto anchorY = static_cast<int> (bubbleAnchor.y);
    juce::Rectangle<int> box;

    if (readoutMode)
    {
        // The readout box sits in the top row, right of the crosshair when it fits. For example,
        // with a width of 300, a box 40 wide and the anchor at x 280, the box starts at x 240.
        box = { getWidth() > w + anchorX ? anchorX + 1 : anchorX - w, 1, w, h };
        g.setColour (readoutGrey);
        g.fillRect (0, anchorY, getWidth(), 1);
        g.fillRect (anchorX, 0, 1, getHeight());
        g.fillRect (box);
    }
    else
    {
        // The drag bubble is centred on its anchor, pushed left to stay inside the right edge and
        // then kept at or right of x 0.
        auto x = anchorX - w / 2;

        if (x + w > getWidth())
            x = getWidth() - w;

        box = { std::max (x, 0), static_cast<int> (bubbleAnchor.y - 6.5f), w, h };
        g.setColour (juce::Colours::white.withAlpha (static_cast<juce::uint8> (0x80)));
        g.fillRect (box);
    }

    g.setColour (juce::Colours::black);
    g.setFont (font);
    g.drawText (bubbleText, box, juce::Justification::topLeft, false);
}

void CurveEditor::paintShadow (juce::Graphics& g) const
{
    // The shadow is drawn only under a BaseTheme look-and-feel whose shadow colour is not
    // transparent, as gradients fading over shadowDepth pixels along the top and left edges.
    const auto* theme = dynamic_cast<const gui::BaseTheme*> (&getLookAndFeel());

    if (theme == nullptr || theme->getShadowColour().getAlpha() == 0)
        return;

    const auto shadow = theme->getShadowColour();
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    g.setGradientFill (juce::ColourGradient (shadow, 0.0f, 0.0f, juce::Colours::transparentBlack, 0.0f, shadowDepth, false));
    g.fillRect (0.0f, 0.0f, w, shadowDepth);
    g.setGradientFill (juce::ColourGradient (shadow, 0.0f, 0.0f, juce::Colours::transparentBlack, shadowDepth, 0.0f, false));
    g.fillRect (0.0f, 0.0f, shadowDepth, h);
}

} // namespace rimo::editor
