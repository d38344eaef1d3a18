#pragma once

#include "framework/signals/Signal.h"

#include <vector>

namespace rimo::audio
{

// The limiter's side chain, from the magnitude of the undelayed (oversampled)
// signal to one gain per channel and sample, each at most 1.0: a program-dependent
// pre-compressor, channel linking and the peak gain that keeps every sample at or
// below full scale.
//
// Levels are linear magnitudes (full scale 1.0), gains linear factors. Audio
// thread; each operation allocates its result through the kit's recycling
// allocator and nothing else.

/** Per-block coefficients of the pre-compressor: one-pole followers that cover 90 %
    of a step in their time constant. */
struct PreCompressorCoefficients
{
    /** Computed in double from the times in ms and the rate in Hz, stored as float. */
    static PreCompressorCoefficients make (float attackMs, float releaseMs, bool autoRelease, double sampleRate) noexcept;

    /** The lowest level the followers see (about 1.585e-10). */
    float floor = 0.0f;
    float attack = 0.0f;
    float release = 0.0f;
    /** The 200 ms average level's coefficient. */
    float average = 0.0f;
    /** Raises the release by the crest ratio of peak envelope to average level. */
    bool autoRelease = false;
};

/** The per-channel state of the pre-compressor, one entry per channel, kept from
    block to block. */
struct PreCompressorState
{
    /** Sizes every vector to numChannels and sets the initial values: peak envelope
        1.0, average level 0.1, gain 1.0. Allocates when the count grows. */
    void reset (int numChannels);

    int getNumChannels() const noexcept { return static_cast<int> (gainState.size()); }

    /** Peak follower of the level (used only with auto-release). */
    std::vector<float> peakEnvelope;
    /** 200 ms average of the level (used only with auto-release). */
    std::vector<float> averageLevel;
    /** The pre-compressor's current gain. */
    std::vector<float> gainState;
};

/** The pre-compressor gain for env (channels x samples of magnitudes): the gain
    falls towards 1 / level with the attack coefficient while the level is above
    full scale, and recovers with the release coefficient otherwise. With
    auto-release the release coefficient of the call starts at the release value and
    follows crest ratios above 1.0, carried from sample to sample and from one
    channel to the next. state has at least env's channels (else
    std::invalid_argument, nothing changed). */
Signal<float> computePreCompressorGain (const Signal<float>& env, const PreCompressorCoefficients& coefficients,
                                        PreCompressorState& state);

/** Blends each channel's gain with the lowest gain among the channels:
    own * (1 - percent / 100) + lowest * percent / 100. 0 % and a one-channel
    signal return gains itself; 100 % or more (or NaN) gives every channel the
    lowest gain. */
Signal<float> linkChannels (const Signal<float>& gains, float percent);

/** The combined gain: the peak gain 1 / max (linkedCompressorGain * env, 1.0),
    linked by peakLinkingPercent, times linkedCompressorGain. Both signals have the
    same shape; so does the result. */
Signal<float> computeCombinedGain (const Signal<float>& env, const Signal<float>& linkedCompressorGain, float peakLinkingPercent);

} // namespace rimo::audio
