#pragma once

#include "framework/signals/Signal.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace rimo::editor
{

/** One polyline of a CurveEditor, in value units (0 .. 1 across and up the
    drawing area), with the colours and width it is drawn in. A value type: copied
    whole. */
class Curve
{
public:
    /** No points, a black line 1.5 pixels wide, no fill. */
    Curve() = default;

    /** One point per sample of channel 0 of signal, spread evenly from x = 0 to
        x = 1, with y the sample; fill level 0. Any thread; allocates. */
    Curve (const audio::Signal<float>& signal, juce::Colour lineColour, juce::Colour fillColour, float lineWidth);

    virtual ~Curve() = default;
    Curve (const Curve&) = default;
    Curve& operator= (const Curve&) = default;

    /** The polyline, left to right. */
    std::vector<juce::Point<float>> points;
    /** The area between the curve and the fill level; drawn when not transparent. */
    juce::Colour fillColour { 0x00000000 };
    /** The stroked line; drawn when not transparent. */
    juce::Colour lineColour { 0xff000000 };
    /** Stroke thickness in pixels. */
    float lineWidth = 1.5f;
    /** The level the fill reaches, in value units: 0 the bottom edge, 1 the top. */
    float fillLevel = 0.0f;
};

} // namespace rimo::editor
