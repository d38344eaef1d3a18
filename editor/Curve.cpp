#include "editor/Curve.h"

namespace rimo::editor
{

Curve::Curve (const audio::Signal<float>& signal, juce::Colour line, juce::Colour fill, float width)
    : fillColour (fill),
      lineColour (line),
      lineWidth (width)
{
    if (! signal.hasData() || signal.getNumChannels() < 1)
        return;

    const auto numSamples = signal.getNumSamples();
    const auto* samples = signal.getReadPointer (0);
    // One sample makes a curve of one point, which is never drawn; its x stays 0.
    const auto lastIndex = static_cast<float> (std::max (numSamples - 1, 1));
    points.reserve (static_cast<std::size_t> (numSamples));

    for (int i = 0; i < numSamples; ++i)
        points.emplace_back (static_cast<float> (i) / lastIndex, samples[i]);
}

} // namespace rimo::editor
