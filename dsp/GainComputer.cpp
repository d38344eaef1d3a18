#include "dsp/GainComputer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace rimo::audio
{
namespace
{
    // The most channels the pre-compressor runs side by side.
    constexpr int maxLanes = 2;

    float coefficientFor (double timeSeconds, double sampleRate) noexcept
    {
        return static_cast<float> (1.0 - std::pow (10.0, -1.0 / (timeSeconds * sampleRate)));
    }

    // max (level, floor), except that a NaN level counts as the floor: one bad
    // input sample must not poison the followers until the next reset.
    inline float levelAboveFloor (float level, float floor) noexcept
    {
        return level > floor ? level : floor;
    }

    struct Lane
    {
        const float* env = nullptr;
        float* gain = nullptr;
        int channel = 0;
    };

    // Runs the channels of lanes together, sample by sample, so that their
    // recursions overlap in the processor. A channel may only run beside the
    // channel before it when its own first sample sets the release coefficient
    // (see setsReleaseAtFirstSample); the coefficient then never depends on the
    // channel before. Returns the release coefficient after the last lane, which
    // the next channel starts from.
    template <int numLanes, bool autoRelease>
    float runLanes (const Lane* lanes, int numSamples, const PreCompressorCoefficients& k, PreCompressorState& state,
                    float releaseNow) noexcept
    {
        const float floor = k.floor;
        const float attack = k.attack;
        const float keepAttack = 1.0f - attack;
        const float release = k.release;
        const float average = k.average;
        const float keepAverage = 1.0f - average;

        float peak[numLanes], level[numLanes], gain[numLanes], releaseCoefficient[numLanes];

        for (int l = 0; l < numLanes; ++l)
        {
            const auto c = static_cast<std::size_t> (lanes[l].channel);
            peak[l] = state.peakEnvelope[c];
            level[l] = state.averageLevel[c];
            gain[l] = state.gainState[c];
            releaseCoefficient[l] = releaseNow;
        }

        for (int j = 0; j < numSamples; ++j)
        {
            for (int l = 0; l < numLanes; ++l)
            {
                const float m = levelAboveFloor (lanes[l].env[j], floor);

                if constexpr (autoRelease)
                {
                    level[l] = keepAverage * level[l] + m * average;
                    const float ratio = std::max (peak[l] / level[l], 1.0f);
                    releaseCoefficient[l] = ratio > 1.0f ? std::min (ratio * release, 1.0f) : releaseCoefficient[l];

                    const float rising = keepAttack * peak[l] + m * attack;
                    const float falling = (1.0f - releaseCoefficient[l]) * peak[l] + m * releaseCoefficient[l];
                    peak[l] = m > peak[l] ? rising : falling;
                }

                const float target = 1.0f / std::max (1.0f, m);
                const float falling = keepAttack * gain[l] + target * attack;
                const float rising = (1.0f - releaseCoefficient[l]) * gain[l] + target * releaseCoefficient[l];
                gain[l] = gain[l] > target ? falling : rising;
                lanes[l].gain[j] = gain[l];
            }
        }

        for (int l = 0; l < numLanes; ++l)
        {
            const auto c = static_cast<std::size_t> (lanes[l].channel);
            state.gainState[c] = gain[l];

            if constexpr (autoRelease)
            {
                state.peakEnvelope[c] = peak[l];
                state.averageLevel[c] = level[l];
            }
        }

        return releaseCoefficient[numLanes - 1];
    }

    // True when channel c's first sample raises the release coefficient, which it
    // computes exactly as runLanes does.
    bool setsReleaseAtFirstSample (const Signal<float>& env, int c, const PreCompressorCoefficients& k, const PreCompressorState& state)
    {
        const auto index = static_cast<std::size_t> (c);
        const float m = levelAboveFloor (env.getReadPointer (c)[0], k.floor);
        const float level = (1.0f - k.average) * state.averageLevel[index] + m * k.average;
        return std::max (state.peakEnvelope[index] / level, 1.0f) > 1.0f;
    }

    template <bool autoRelease>
    void runChannels (const Signal<float>& env, Signal<float>& gains, const PreCompressorCoefficients& k, PreCompressorState& state)
    {
        const int numChannels = env.getNumChannels();
        const int numSamples = env.getNumSamples();
        float releaseNow = k.release;
        Lane lanes[maxLanes];
        int c = 0;

        while (c < numChannels)
        {
            int count = 1;

            while (count < maxLanes && c + count < numChannels && (! autoRelease || setsReleaseAtFirstSample (env, c + count, k, state)))
                ++count;

            for (int l = 0; l < count; ++l)
                lanes[l] = { env.getReadPointer (c + l), gains.getWritePointer (c + l), c + l };

            releaseNow = count == 2 ? runLanes<2, autoRelease> (lanes, numSamples, k, state, releaseNow)
                                    : runLanes<1, autoRelease> (lanes, numSamples, k, state, releaseNow);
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

    if (coefficients.autoRelease)
        runChannels<true> (env, gains, coefficients, state);
    else
        runChannels<false> (env, gains, coefficients, state);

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
