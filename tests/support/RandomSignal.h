#pragma once

#include "framework/signals/Signal.h"

#include <random>

namespace rimo::test
{

/** A signal of uniform noise in [-1, 1), the same for the same seed. */
inline audio::Signal<float> randomSignal (int channels, int samples, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    audio::Signal<float> signal (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            signal.getWritePointer (c)[i] = value (random);
    return signal;
}

} // namespace rimo::test
