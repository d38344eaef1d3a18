#pragma once

#include "editor/AxisTicks.h"
#include "framework/representations/BaseValueMapping.h"
#include "framework/values/SingleThreadListenerList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>
#include <vector>

namespace rimo::editor
{

/** A labelled scale beside a plot: tick marks, tick labels and a title on one of
    four sides. The axis makes its own ticks from its range, in one of three label
    modes, and reports their positions so a plot can draw matching grid lines.
    Range dragging with the mouse is off unless enabled; while it is off the axis
    lets every click through.

    Every operation: message thread only. A zero or negative size has no ticks and
    draws nothing. */
class Axis : public juce::Component
{
public:
    /** One tick: its label and its position, 0 at the range minimum and 1 at the
        maximum. */
    using Tick = AxisTick;

    /** How ticks are made. */
    enum class LabelMode
    {
        /** Values 1, 2 and 5 times a power of ten apart, through the value mapping. */
        stepped = 0,
        /** Decibel values of a linear amplitude range. */
        decibels = 1,
        /** The list given to setCustomTicks. */
        custom = 2
    };

    /** Which side of a plot the axis stands on. */
    enum Orientation
    {
        left = 0,
        top = 1,
        right = 2,
        bottom = 3
    };

    /** Told about range drags and double clicks. Message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** A drag moved the range to minimum .. maximum. */
        virtual void rangeChanged (double minimum, double maximum) = 0;

        /** The axis was double-clicked. */
        virtual void axisDoubleClicked() = 0;
    };

    /** Range 0 .. 100, stepped labels, orientation left; the label font is scaled
        by the font scale of the theme in effect now. Allocates. */
    Axis();

    /** Stores the range, remakes the ticks and repaints. Allocates. */
    void setRange (double minimum, double maximum);

    /** The range as set: minimum first (a reversed range stays reversed). */
    std::pair<double, double> getRange() const noexcept { return { rangeMinimum, rangeMaximum }; }

    /** Stores the orientation (0 .. 3, see Orientation), remakes the ticks and
        repaints. Allocates. */
    void setOrientation (int newOrientation);

    /** Stores the pixels left free at both ends of the axis, remakes the ticks and
        repaints. Allocates. */
    void setMargin (int pixels);

    /** Stores the title and repaints. Allocates. */
    void setTitle (const juce::String& newTitle);

    /** Switches to custom labels with a copy of ticks, remakes the ticks and
        repaints. Allocates. */
    void setCustomTicks (const std::vector<Tick>& ticks);

    /** Switches to a label mode, remakes the ticks and repaints. Allocates. */
    void setLabelMode (LabelMode mode);

    /** The mapping stepped labels are placed through; null means the identity.
        Remakes the ticks and repaints. Allocates. */
    void setValueMapping (std::shared_ptr<const BaseValueMapping> mapping);

    /** Lets the user drag the range within lowerLimit .. upperLimit (values before
        mapping), or stops that. Does not allocate. */
    void setRangeDragging (bool enabled, double lowerLimit, double upperLimit) noexcept;

    /** Listeners are called in the order added; a listener removes itself before
        it is destroyed. Allocates. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** The ticks made last, in the order they were made. */
    const std::vector<Tick>& getTicks() const noexcept { return ticks; }

    /** The positions of getTicks, in the same order. Allocates. */
    std::vector<float> getTickPositions() const;

    /** Remakes the ticks by label mode; resized does it too. Allocates. */
    void rebuildTicks();

    /** value as a tick label for ticks step apart: with decimals down to the
        step's first significant digit, else as an integer. Allocates. */
    static juce::String formatTickValue (double value, double step);

    /** The smallest step of 1, 2 or 5 times a power of ten that covers at least
        the fraction wantedFraction of the axis at value, through the value mapping.
        Does not allocate. */
    double findTickStep (double value, double wantedFraction) const;

    /** @internal */
    bool hitTest (int x, int y) override;
    /** @internal */
    juce::MouseCursor getMouseCursor() override;
    /** @internal */
    void mouseDown (const juce::MouseEvent& event) override;
    /** @internal */
    void mouseDrag (const juce::MouseEvent& event) override;
    /** @internal */
    void mouseUp (const juce::MouseEvent& event) override;
    /** @internal */
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    /** @internal */
    void paint (juce::Graphics& g) override;
    /** @internal */
    void resized() override;

private:
    enum DragZone
    {
        noZone = 0,
        lowEnd = 1,
        highEnd = 2,
        wholeRange = 3
    };

    bool isHorizontal() const noexcept { return orientation == top || orientation == bottom; }
    bool hasArea() const noexcept { return getWidth() > 0 && getHeight() > 0; }
    float labelWidth (const juce::String& label) const;
    AxisTicks tickRule() const;
    void changed();

    float pixelOf (float position) const;
    void paintTick (juce::Graphics& g, const Tick& tick) const;
    void paintTitle (juce::Graphics& g) const;

    DragZone zoneAt (juce::Point<int> point) const;
    std::pair<double, double> draggedRange (double mappedDelta) const;

    SingleThreadListenerList<Listener> listeners;
    LabelMode labelMode = LabelMode::stepped;
    int orientation = left;
    double rangeMinimum = 0.0;
    double rangeMaximum = 100.0;
    std::vector<Tick> ticks;
    std::vector<float> tickLabelWidths;
    std::vector<Tick> customTicks;
    int margin = 17;
    float fontHeight = 12.0f;
    juce::String title;
    std::shared_ptr<const BaseValueMapping> mapping;
    juce::Font font;
    float tickLength = 6.0f;
    float labelGap = 2.0f;
    bool rangeDraggingEnabled = false;
    DragZone dragZone = noZone;
    double mappedMinimumAtDragStart = 0.0;
    double mappedMaximumAtDragStart = 0.0;
    double dragLowerLimit = 0.0;
    double dragUpperLimit = 0.0;
    double minimumMappedSpan = 1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Axis)
};

} // namespace rimo::editor
