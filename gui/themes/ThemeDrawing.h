#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Drawing rules the themes share.

namespace rimo::gui::drawing
{

/** The vertical shading of colour from y0 to y1: brighter at the top, darker at the
    bottom, stronger for taller areas (up to a factor of 1.2). Does not allocate. */
juce::ColourGradient shading (juce::Colour colour, float y0, float y1);

/** A control's colour for its state: more saturated with the keyboard focus, less
    without; contrasted when pressed, less when hovered. Does not allocate. */
juce::Colour controlBase (juce::Colour colour, bool focused, bool highlighted, bool down) noexcept;

/** A rounded rectangle whose corners are square where button is connected on one of
    the corner's two sides. Allocates. */
juce::Path buttonShape (const juce::Button& button, juce::Rectangle<float> area, float cornerSize);

/** The transform that shrinks a width x height area by one pixel on every side about
    its centre: where focus rings are stroked. */
juce::AffineTransform focusRingTransform (float width, float height) noexcept;

/** A triangle of circumradius radius centred at centre with one vertex at angle
    (radians clockwise from straight up). Allocates. */
juce::Path triangle (juce::Point<float> centre, float radius, float angle);

} // namespace rimo::gui::drawing
