#include "dsp/GainComputer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace rimo::audio
{
namespace
{
    // The most channels the pre-compressor runs side by side.
    constexpr int maxLanes = 4;

    float coefficientFor (double timeSeconds, double sampleRate) noexcept
    {
        return static_cast<float> (1.0 - std::pow (10.0, -1.0 / (timeSeconds * sampleRate)));
    }

    // max (level, floor), held at most 1e30, and a NaN level counts as the floor:
    // one bad input sample must not poison the followers until the next reset. The
    // kit's follower reads levels the same way.
    inline float levelAboveFloor (float level, float floor) noexcept
    {
        return level > floor ? std::min (level, 1.0e30f) : floor;
    }

    // True when channel c's first sample raises the release coefficient, computed
    // exactly as the kit's follower does. Such a channel never depends on the
    // coefficient the channel before it leaves, so the two can run side by side.
    bool setsReleaseAtFirstSample (const Signal<float>& env, int c, const PreCompressorCoefficients& k, const PreCompressorState& state)
    {
        const auto index = static_cast<std::size_t> (c);
        const float m = levelAboveFloor (env.getReadPointer (c)[0], k.floor);
        const float level = (1.0f - k.average) * state.averageLevel[index] + m * k.average;
        return std::max (state.peakEnvelope[index] / level, 1.0f) > 1.0f;
    }

    void runChannels (const Signal<float>& env, Signal<float>& gains, const PreCompressorCoefficients& k, PreCompressorState& state)
    {
        const int numChannels = env.getNumChannels();
        const kit::GainFollowerCoefficients coefficients { k.floor, k.attack, k.release, k.average, k.autoRelease };
        float releaseNow = k.release;
        kit::GainFollowerLane lanes[maxLanes];
        int c = 0;

        while (c < numChannels)
        {
            int count = 1;

            while (count < maxLanes && c + count < numChannels
                   && (! k.autoRelease || setsReleaseAtFirstSample (env, c + count, k, state)))
                ++count;

            for (int l = 0; l < count; ++l)
            {
                const auto index = static_cast<std::size_t> (c + l);
                lanes[l] = { env.getReadPointer (c + l), gains.getWritePointer (c + l),
                             state.peakEnvelope[index], state.averageLevel[index], state.gainState[index] };
            }

            releaseNow = kit::followGain (lanes, count, env.getNumSamples(), coefficients, releaseNow);

            for (int l = 0; l < count; ++l)
            {
                const auto index = static_cast<std::size_t> (c + l);
                state.peakEnvelope[index] = lanes[l].peakEnvelope;
                state.averageLevel[index] = lanes[l].averageLevel;
                state.gainState[index] = lanes[l].gainState;
            }

            c += count;
        }
    }
} // namespace

PreCompressorCoefficients PreCompressorCoefficients::make (float attackMs, float releaseMs, bool autoRelease, double sampleRate) noexcept
{
    PreCompressorCoefficients k;
    k.floor = static_cast<float> (std::pow (10.0, static_cast<double> (-9.8f)));
    k.attack = coefficientFor (static_cast<double> (attackMs) * 0.001, sampleRate);
    k.release = coefficientFor (static_cast<double> (releaseMs) * 0.001, sampleRate);
    k.average = coefficientFor (0.2, sampleRate);
    k.autoRelease = autoRelease;
    return k;
}

void PreCompressorState::reset (int numChannels)
{
    const auto count = static_cast<std::size_t> (std::max (numChannels, 0));
    peakEnvelope.assign (count, 1.0f);
    averageLevel.assign (count, 0.1f);
    gainState.assign (count, 1.0f);
}

Signal<float> computePreCompressorGain (const Signal<float>& env, const PreCompressorCoefficients& coefficients,
                                        PreCompressorState& state)
{
    if (env.getNumChannels() > state.getNumChannels())
        throw std::invalid_argument ("computePreCompressorGain: more channels than the state holds");

    Signal<float> gains (env.getNumChannels(), env.getNumSamples());

    if (env.getNumSamples() == 0)
        return gains;

    runChannels (env, gains, coefficients, state);
    return gains;
}

Signal<float> linkChannels (const Signal<float>& gains, float percent)
{
    // One channel has nothing to link with; returning it spares the blend's rounding.
    if (percent == 0.0f || gains.getNumChannels() < 2)
        return gains;

    const int numChannels = gains.getNumChannels();
    const int numSamples = gains.getNumSamples();
    Signal<float> lowest (1, numSamples);
    float* mono = lowest.getWritePointer (0);
    kit::copy (gains.getReadPointer (0), mono, numSamples);

    for (int c = 1; c < numChannels; ++c)
        kit::minimum (mono, gains.getReadPointer (c), mono, numSamples);

    if (! (percent < 100.0f))
        return lowest.expandChannels (numChannels);

    const float share = percent / 100.0f;
    kit::multiply (mono, share, mono, numSamples);
    Signal<float> linked (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
    {
        float* out = linked.getWritePointer (c);
        kit::multiply (gains.getReadPointer (c), 1.0f - share, out, numSamples);
        kit::add (out, mono, out, numSamples);
    }

    return linked;
}

Signal<float> computeCombinedGain (const Signal<float>& env, const Signal<float>& linkedCompressorGain, float peakLinkingPercent)
{
    const int numSamples = env.getNumSamples();
    auto peakGain = multiply (linkedCompressorGain, env);

    for (int c = 0; c < peakGain.getNumChannels(); ++c)
    {
        float* gain = peakGain.getWritePointer (c);
        kit::clampBelow (gain, 1.0f, gain, numSamples);
        kit::divideInto (1.0f, gain, gain, numSamples);
    }

    return multiply (linkChannels (peakGain, peakLinkingPercent), linkedCompressorGain);
}

} // namespace rimo::audio
