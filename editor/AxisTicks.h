#pragma once

#include "framework/representations/BaseValueMapping.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <utility>
#include <vector>

namespace rimo::editor
{

/** One tick of an axis: its label and its position, 0 at the range minimum and 1
    at the maximum. */
struct AxisTick
{
    AxisTick (juce::String tickLabel, float tickPosition)
        : label (std::move (tickLabel)),
          position (tickPosition)
    {}

    juce::String label;
    float position = 0.0f;
};

/** The tick rule of an axis, apart from the component: which values of a range
    get ticks, their labels and their positions, from the range and the room the
    axis has. Labels stay a spacing apart, as a fraction of the axis: 2.5 widths of
    the widest label on a horizontal axis, two label heights on a vertical one. A
    width or height of 0 or less has no ticks.

    Any thread that owns the mapping's and the label measure's data; the lists it
    returns are allocated. */
class AxisTicks
{
public:
    /** The width in pixels of a label as the axis draws it. */
    using LabelWidth = std::function<float (const juce::String& label)>;

    /** The room for the labels: the axis's size in pixels, which way it runs, the
        labels' height in pixels and their measure. */
    struct Room
    {
        int width = 0;
        int height = 0;
        bool horizontal = false;
        float fontHeight = 12.0f;
        LabelWidth labelWidth;
    };

    /** The rule for minimum .. maximum (a reversed range as given) placed through
        mapping, which outlives the rule. Does not allocate beyond the room's copy. */
    AxisTicks (double minimum, double maximum, const BaseValueMapping& mapping, Room room);

    /** Values 1, 2 and 5 times a power of ten apart, each step found anew at the
        tick so that a nonlinear mapping keeps its labels the spacing apart; labels
        as formatValue writes them. None for an empty range. */
    std::vector<AxisTick> stepped() const;

    /** Decibel levels of a linear amplitude range, each kept when more than the
        spacing away from the last one kept: for a range that reaches or crosses
        zero a minus-infinity tick at zero and whole decibels from -96 dB outwards
        on each side; else levels a power of ten of decibels apart. None for an
        empty range. */
    std::vector<AxisTick> decibels() const;

    /** The candidates in their order, each kept when more than the spacing away
        from the last one kept. */
    std::vector<AxisTick> custom (const std::vector<AxisTick>& candidates) const;

    /** The smallest step of 1, 2 or 5 times a power of ten that covers at least
        the fraction wantedFraction of the axis at value, through the mapping; not
        finite or not above 0 where the range or the mapping gives no step. Does
        not allocate. */
    double findStep (double value, double wantedFraction) const;

    /** value as a tick label for ticks step apart: with decimals down to the
        step's first significant digit, else as an integer. Allocates. */
    static juce::String formatValue (double value, double step);

private:
    bool hasRoom() const noexcept;
    float spacingFraction (float widestLabelWidth) const;
    void appendDecibelSide (std::vector<AxisTick>& ticks, double sign, double endLevelDb, float zeroPosition,
                            float spacing) const;

    double minimum = 0.0;
    double maximum = 0.0;
    const BaseValueMapping* mapping = nullptr;
    Room room;
};

} // namespace rimo::editor
