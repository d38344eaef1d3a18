/*
 * Computes the limiter's side-chain gains. make turns times into one-pole coefficients, and reset
 * gives each channel its starting follower values. computePreCompressorGain hands the channels to
 * the kit's gain follower in groups and writes the updated follower values back into the state.
 * linkChannels blends each channel with the per-sample lowest gain. computeCombinedGain derives
 * the peak gain from the level after the pre-compressor, links it, and multiplies it back in.
 */
#include "dsp/GainComputer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace rimo::audio
{
namespace
{
    // Channels handed to the kit per call; the release coefficient carries from
    // one call to the next.
    constexpr int channelsPerCall = 16;

    float coefficientFor (double timeSeconds, double sampleRate) noexcept
    {
        // After n = time * rate samples the remaining share (1 - c)^n is 10^-1, so the follower
        // covers 90 % of a step; for example, 1 ms at 48 kHz gives n = 48 and c = 1 - 10^(-1/48),
        // about 0.0468.
        return static_cast<float> (1.0 - std::pow (10.0, -1.0 / (timeSeconds * sampleRate)));
    }

    void runChannels (const Signal<float>& env, Signal<float>& gains, const PreCompressorCoefficients& k, PreCompressorState& state)
    {
        const kit::GainFollowerCoefficients coefficients { k.floor, k.attack, k.release, k.average, k.autoRelease };
        // The release coefficient returned for one group seeds the next, so with auto-release the
        // channel order changes the result.
        float release = k.release;
        kit::GainFollowerLane lanes[channelsPerCall];

        for (int first = 0; first < env.getNumChannels(); first += channelsPerCall)
        {
            // With 20 channels the groups hold 16 and then 4 channels.
            const int count = std::min (channelsPerCall, env.getNumChannels() - first);

            for (int l = 0; l < count; ++l)
            {
                const auto index = static_cast<std::size_t> (first + l);
                // The lanes take copies of the state values; the kit updates the copies, and the
                // loop below stores them back.
                lanes[l] = { env.getReadPointer (first + l), gains.getWritePointer (first + l),
                             state.peakEnvelope[index], state.averageLevel[index], state.gainState[index] };
            }

            release = kit::followGainInOrder (lanes, count, env.getNumSamples(), coefficients, release);

            for (int l = 0; l < count; ++l)
            {
                const auto index = static_cast<std::size_t> (first + l);
                state.peakEnvelope[index] = lanes[l].peakEnvelope;
                state.averageLevel[index] = lanes[l].averageLevel;
                state.gainState[index] = lanes[l].gainState;
            }
        }
    }
} // namespace

PreCompressorCoefficients PreCompressorCoefficients::make (float attackMs, float releaseMs, bool autoRelease, double sampleRate) noexcept
{
    PreCompressorCoefficients k;
    // The exponent is the float nearest -9.8, widened to double before the power.
    k.floor = static_cast<float> (std::pow (10.0, static_cast<double> (-9.8f)));
    k.attack = coefficientFor (static_cast<double> (attackMs) * 0.001, sampleRate);
    k.release = coefficientFor (static_cast<double> (releaseMs) * 0.001, sampleRate);
    // The average follower always uses 200 ms, whatever the attack and release.
    k.average = coefficientFor (0.2, sampleRate);
    k.autoRelease = autoRelease;
    return k;
}

void PreCompressorState::reset (int numChannels)
{
    // A negative count empties every vector.
    const auto count = static_cast<std::size_t> (std::max (numChannels, 0));
    peakEnvelope.assign (count, 1.0f);
    averageLevel.assign (count, 0.1f);
    gainState.assign (count, 1.0f);
}

Signal<float> computePreCompressorGain (const Signal<float>& env, const PreCompressorCoefficients& coefficients,
                                        PreCompressorState& state)
{
    // The check comes before anything is written, so a throw leaves the state as it was; fewer
    // channels than the state holds are allowed, and the extra channels keep their state.
    if (env.getNumChannels() > state.getNumChannels())
        throw std::invalid_argument ("computePreCompressorGain: more channels than the state holds");

    Signal<float> gains (env.getNumChannels(), env.getNumSamples());

    // An empty block returns without touching the state.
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

    // Written as a negation so that NaN also takes the full-link path.
    if (! (percent < 100.0f))
        return lowest.expandChannels (numChannels);

    // At 50 % with gains 0.8 and 0.4, the lowest is 0.4, so the channels become 0.4 + 0.2 = 0.6
    // and 0.2 + 0.2 = 0.4.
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
    // For example, env 2.0 with compressor gain 0.8 gives a level of 1.6 and a peak gain of 0.625;
    // the combined gain is 0.5, bringing the sample to 1.0.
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
