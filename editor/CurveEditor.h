#pragma once

#include "editor/Curve.h"
#include "framework/values/SingleThreadListenerList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace rimo::editor
{

/** Polyline curves over a grid inside a normalised value square (x 0 .. 1 left to
    right, y 0 .. 1 bottom to top; values beyond are drawn up to -2 .. 2), with
    optional draggable handles, lasso selection of handles and a value read-out
    under the mouse.

    The curve table has a lock of its own, held while one curve is stored and while
    the curves are painted. Everything else, and every operation: message thread
    only. A zero or negative size draws nothing. */
class CurveEditor : public juce::Component
{
public:
    /** A draggable marker: a value type, one per handle id. */
    struct Handle
    {
        enum Shape
        {
            ellipse = 1,
            square = 2,
            triangle = 3,
            tee = 4
        };

        enum Flags
        {
            horizontalGuide = 1,
            verticalGuide = 16
        };

        /** Position in value units. */
        float x = 0.0f;
        float y = 0.0f;
        /** Drawn extent of the shape, label font height and half the hit box, in
            pixels. */
        float size = 0.0f;
        /** One of Shape; other values draw nothing. */
        int shape = ellipse;
        /** Quarter turns the shape is rotated by. */
        int rotation = 2;
        juce::Colour colour { 0xff000000 };
        /** Flags bits: guide lines through the handle. */
        int flags = 0;
        /** Drawn centred on the handle. */
        juce::String label;
        bool selected = false;
        bool selectable = false;
    };

    /** Told about handle presses, drags and selection, clicks on empty area and
        read-out requests; each operation receives the editor first. Message
        thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The mouse went down on a handle. */
        virtual void handlePressed (CurveEditor&, int /*id*/, const Handle&) {}
        /** The mouse went up while a handle was selected. */
        virtual void handleReleased (CurveEditor&, int /*id*/, const Handle&) {}
        /** A handle was pressed or dragged; changes to handle are stored. */
        virtual void handleChanged (CurveEditor&, int /*id*/, Handle& /*handle*/) {}
        /** Another handle, or none (-1), is selected. */
        virtual void selectionChanged (CurveEditor&, int /*id*/) {}
        /** Double click while a handle was selected. */
        virtual void handleDoubleClicked (CurveEditor&, int /*id*/, const Handle&) {}
        /** Double click with no handle selected, at a value point. */
        virtual void emptyAreaDoubleClicked (CurveEditor&, juce::Point<float>) {}
        /** Mouse up with no handle selected, at a value point. */
        virtual void emptyAreaClicked (CurveEditor&, juce::Point<float>, juce::ModifierKeys) {}
        /** The read-out shows the value point; text may be set to what it shows. */
        virtual void readoutTextRequested (CurveEditor&, juce::Point<float>, juce::String& /*text*/) {}
    };

    /** No curves, handles or grid lines; 320 x 200 pixels. Allocates. */
    CurveEditor();

    /** Stores a copy of curve under id, replacing any curve of that id, under the
        curve table's lock. Does not repaint: the caller does. Allocates. */
    void setCurve (int id, const Curve& curve);

    /** A copy of the curve of id, taken under the curve table's lock; a default
        Curve (no points) when there is none. Allocates. */
    Curve getCurve (int id) const;

    /** Copies the grid lines: value positions of horizontal lines (along y) and of
        vertical lines (along x). Allocates. */
    void setGridLines (const std::vector<float>& horizontalLineValues, const std::vector<float>& verticalLineValues);

    /** Stores a copy of handle under id. Allocates. */
    void setHandle (int id, const Handle& handle);

    /** A copy of the handle of id, or a default Handle when there is none. */
    Handle getHandle (int id) const;

    /** The id of the handle nearest to a pixel point whose hit box holds it; -1
        when none does. */
    int findHandleAt (juce::Point<int> point) const;

    /** Clears every handle's selected flag. */
    void deselectAllHandles();

    /** Pixels kept free inside the edges, horizontally and vertically; 0 at
        construction. */
    void setMargins (float horizontalPixels, float verticalPixels) noexcept;

    /** Whether a press on empty area starts a lasso; off at construction. */
    void setLassoEnabled (bool enabled) noexcept;

    /** Whether holding Alt shows the value read-out; off at construction. */
    void setReadoutEnabled (bool enabled) noexcept;

    /** Listeners are called in the order added; a listener removes itself before
        it is destroyed. Allocates. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** A value point in pixels; values are drawn within -2 .. 2. */
    juce::Point<float> valueToPixel (juce::Point<float> value) const noexcept;

    /** A pixel point as a value point within 0 .. 1. */
    juce::Point<float> pixelToValue (juce::Point<float> pixel) const noexcept;

    /** @internal */
    void mouseMove (const juce::MouseEvent& event) override;
    /** @internal */
    void mouseExit (const juce::MouseEvent& event) override;
    /** @internal */
    void mouseDown (const juce::MouseEvent& event) override;
    /** @internal */
    void mouseDrag (const juce::MouseEvent& event) override;
    /** @internal */
    void mouseUp (const juce::MouseEvent& event) override;
    /** @internal */
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    /** @internal */
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;
    /** @internal */
    void paint (juce::Graphics& g) override;

protected:
    /** A handle is being dragged; changes to handle are stored. No-op. */
    virtual void handleChanged (int id, Handle& handle);
    /** Another handle, or none (-1), is selected. No-op. */
    virtual void selectionChanged (int id);
    /** Double click while a handle is selected: the id under the pointer and the
        selected handle. No-op. */
    virtual void handleDoubleClicked (int id, const Handle& handle);
    /** Double click with no handle selected, at a value point. No-op. */
    virtual void emptyAreaDoubleClicked (juce::Point<float> value);
    /** Mouse up with no handle selected, at a value point. No-op. */
    virtual void emptyAreaClicked (juce::Point<float> value, juce::ModifierKeys modifiers);
    /** The read-out text for a value point when no listener gave one; the default
        leaves text empty. */
    virtual void getReadoutText (juce::Point<float> value, juce::String& text);

private:
    enum InteractionState
    {
        idle = 0,
        pressedOnHandle = 1,
        draggingHandle = 2,
        lassoing = 3
    };

    void selectHandle (int id);
    void pressSelectedHandle();
    void startLasso (juce::Point<int> point);
    void dragSelectedHandle (const juce::MouseEvent& event);
    void dragLasso (juce::Point<int> point);
    void updateReadout (bool show, juce::Point<int> point);

    void paintGrid (juce::Graphics& g) const;
    void paintLasso (juce::Graphics& g) const;
    void paintGuides (juce::Graphics& g) const;
    void paintCurves (juce::Graphics& g) const;
    void paintCurve (juce::Graphics& g, const Curve& curve) const;
    void traceCurve (juce::Path& path, const std::vector<juce::Point<float>>& points, bool startsPath) const;
    void paintHandles (juce::Graphics& g);
    void paintHandle (juce::Graphics& g, int id, const Handle& handle);
    void paintBubble (juce::Graphics& g) const;
    void paintShadow (juce::Graphics& g) const;

    juce::HashMap<int, Curve> curves;
    juce::CriticalSection curvesLock;
    juce::HashMap<int, Handle> handles;
    SingleThreadListenerList<Listener> listeners;
    std::vector<float> horizontalLines;
    std::vector<float> verticalLines;
    float horizontalMargin = 0.0f;
    float verticalMargin = 0.0f;
    bool lassoEnabled = false;
    bool readoutEnabled = false;
    int selectedId = -1;
    int hoveredId = -1;
    InteractionState state = idle;
    juce::Point<int> lassoStart;
    juce::Rectangle<int> lassoArea;
    juce::String bubbleText;
    bool bubbleVisible = false;
    bool readoutMode = false;
    juce::Point<float> bubbleAnchor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveEditor)
};

} // namespace rimo::editor
