/*
 * Small stateless drawing helpers the themes share: a vertical brightness gradient, a colour that
 * depends on the control's state, a button outline whose corners follow its connected edges, a
 * transform that insets a focus ring, and an equilateral triangle. Each function builds its result
 * from its arguments alone, so callers may use them in any order and from any theme.
 */
#include "gui/themes/ThemeDrawing.h"

#include <algorithm>

namespace rimo::gui::drawing
{

juce::ColourGradient shading (juce::Colour colour, float y0, float y1)
{
    // A flat area still needs two distinct points.
    const auto bottom = std::max (y1, y0 + 1.0f);
    // The factor grows with the bottom coordinate, not with the height. A bottom of 16 gives 1 +
    // 16/160 = 1.1, and a bottom of 32 or more is clamped to 1.2. The top is brightened by the
    // factor and the bottom darkened by its inverse.
    const auto factor = std::clamp (1.0f + bottom / 160.0f, 1.0f, 1.2f);
    return juce::ColourGradient::vertical (colour.withMultipliedBrightness (factor), y0,
                                           colour.withMultipliedBrightness (1.0f / factor), bottom);
}

juce::Colour controlBase (juce::Colour colour, bool focused, bool highlighted, bool down) noexcept
{
    // Focus raises saturation by 30% and its absence lowers it by 10%. The press and hover
    // contrasts are taken from that base, and a pressed state wins over a hovered one.
    const auto base = colour.withMultipliedSaturation (focused ? 1.3f : 0.9f);

    if (down)
        return base.contrasting (0.2f);

    return highlighted ? base.contrasting (0.1f) : base;
}

juce::Path buttonShape (const juce::Button& button, juce::Rectangle<float> area, float cornerSize)
{
    const auto left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const auto top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();

    juce::Path shape;
    // A corner stays rounded only when neither of its two sides is connected. For example, a
    // button connected on the left gets square top-left and bottom-left corners.
    shape.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), cornerSize, cornerSize,
                               ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));
    return shape;
}

juce::AffineTransform focusRingTransform (float width, float height) noexcept
{
    // Scaling about the centre by (w - 2) / w moves each edge in by one pixel. For w = 100 the
    // factor is 0.98, which maps 0..100 to 1..99.
    return juce::AffineTransform::scale ((width - 2.0f) / width, (height - 2.0f) / height, width * 0.5f, height * 0.5f);
}

juce::Path triangle (juce::Point<float> centre, float radius, float angle)
{
    // Vertices a third of a turn apart make the triangle equilateral.
    constexpr auto third = juce::MathConstants<float>::twoPi / 3.0f;
    juce::Path path;
    path.addTriangle (centre.getPointOnCircumference (radius, angle),
                      centre.getPointOnCircumference (radius, angle + third),
                      centre.getPointOnCircumference (radius, angle + 2.0f * third));
    return path;
}

} // namespace rimo::gui::drawing
