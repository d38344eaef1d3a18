#pragma once

#include "framework/signals/Signal.h"

#include <cmath>

namespace rimo::test
{

constexpr double pi = 3.14159265358979323846;

/** amplitude * sin (2 pi cyclesPerSample i + phase + c phasePerChannel) in
    channel c, sample i. */
inline audio::Signal<float> sine (int numChannels, int numSamples, double cyclesPerSample, float amplitude,
                                  double phase = 0.0, double phasePerChannel = 0.0)
{
    audio::Signal<float> signal (numChannels, numSamples);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            signal.getWritePointer (c)[i] = amplitude * static_cast<float> (std::sin (2.0 * pi * cyclesPerSample * i + phase + c * phasePerChannel));
    return signal;
}

/** value in every sample of numChannels channels. */
inline audio::Signal<float> constant (int numChannels, int numSamples, float value)
{
    return audio::Signal<float> (numChannels, numSamples, value);
}

} // namespace rimo::test
