#pragma once

#include "dsp/Delay.h"
#include "dsp/FirFilter.h"
#include "dsp/GainComputer.h"
#include "dsp/SampleRateConversion.h"
#include "dsp/SlidingFilter.h"
#include "framework/processor/BaseAudioProcessor.h"
#include "framework/processor/BaseAudioWriter.h"
#include "framework/processor/BoolProcessorParameter.h"
#include "framework/processor/TypedProcessorParameter.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace rimo::audio
{

/** A periodic Hann window of numSamples samples in one channel:
    w[i] = 0.5 - 0.5 cos ((i + 0.5) 2 pi / numSamples), computed in double, stored
    as float. Any thread; allocates. */
Signal<float> makeHannWindow (int numSamples);

/** The look-ahead peak limiter ("Brink"): input level, optional oversampling by F,
    a look-ahead delay of L samples, a side chain (pre-compressor, peak gain, channel
    linking) turned into a smooth gain by a running minimum over L and a Hann
    smoothing filter of length L, the gain applied to the delayed audio, a clip to
    +-1.0, the output level, and the return to the host rate. Output and smoothed
    gain go to registered writers while the block is processed.

    Latency: the host is told blockDelay + latency of getLatencyInfo, and that is the
    delay of the audio when the caller primes its output queue with blockDelay
    silent samples and starts again whenever blockDelay changes.

    Threads: set-up calls on the set-up thread, processSignal on the audio thread,
    both under the limiter's recursive mutex, which the resamplers' and the writers'
    own locks nest inside. Parameters from any thread (atomic values with changed
    flags, taken at the start of a block). */
class Limiter : public BaseAudioProcessor
{
public:
    static constexpr std::int32_t inputLevelIndex = 0;
    static constexpr std::int32_t outputLevelIndex = 1;
    static constexpr std::int32_t attackTimeIndex = 2;
    static constexpr std::int32_t releaseTimeIndex = 3;
    static constexpr std::int32_t lookAheadTimeIndex = 4;
    static constexpr std::int32_t peakLinkingIndex = 5;
    static constexpr std::int32_t compressorLinkingIndex = 6;
    static constexpr std::int32_t oversamplingIndex = 7;
    static constexpr std::int32_t autoReleaseIndex = 8;
    static constexpr std::int32_t numParameters = 9;

    /** The largest oversampling factor F. */
    static constexpr int maxOversamplingFactor = 4;

    /** The longest look-ahead L, in samples per channel at the oversampled rate: a
        longer one is cut to the largest multiple of F within it. It bounds what the
        delay line, the running minimum and the smoothing filter allocate whatever
        the rate; the whole look-ahead range fits at F = 4 up to 2.18 MHz, the
        default 7.5 ms up to 8.7 MHz. */
    static constexpr int maxLookAheadLength = 1 << 18;

    /** The nine parameters at their defaults; no formats, no smoothing filter.
        Message thread; allocates. */
    Limiter();
    ~Limiter() override;

    /** Stores the formats (the base notifies its listeners when they changed); with
        equal, finite, positive sample rates and an input with channels sizes the
        state for the input's channels, sets up oversampling and the look-ahead,
        resets and returns true. Where the resamplers cannot be designed for the
        oversampled rate the limiter runs at F = 1 (isOversamplingRefused).
        Different rates are stored and refused; a rate that is zero, negative or
        not finite, or an input without channels, is refused without being stored.
        Refused: false, nothing of the previous set-up stays in use, blocks pass
        through unchanged and the latency is 0. Plans the
        smoothing filter's transforms for every look-ahead and oversampling setting
        and blocks up to the maximum block size, so changing them later plans
        nothing on the audio thread. Set-up thread; allocates. */
    bool setSignalFormats (const SignalFormat& input, const SignalFormat& output) override;

    /** F < 2: {0, 0, L, 1.0, 0}; F >= 2: {0, the two resamplers' block delays added,
        L / F, 1.0, 0}; F and L are the ones the next block plays with: a
        look-ahead or oversampling change counts as soon as it is set, before the
        block that applies it, so a host reading the latency right after a change
        reads the delay of the blocks to come. All zero but the rate factor 1.0
        without an accepted format. Any thread; lock-free. */
    LatencyInfo getLatencyInfo() const override;

    /** Takes the parameter changes that wait for the next block (a new F or L
        is then in use, as getLatencyInfo told already); the delay refills with
        silence at the next block, the smoothing filter holds a gain of 1.0, the
        running minimum, the resamplers and the side-chain state start again.
        Set-up thread; allocates the filter's primed input, and the new filters
        after an oversampling or look-ahead change. */
    void reset() override;

    /** One block (the input format's channels) in, the limited block out: with
        F > 1 an empty signal while the resamplers fill after a reset, later as many
        samples as came in. With bypass the output is the delayed (and resampled)
        input without input level, clip or output level; the writers still get it
        and the gain. Without an accepted format the block comes back unchanged,
        as the latency of 0 says; after one, a block with another channel count
        than the input format's gives silence of its own shape and changes nothing.
        Audio thread; allocates every stage's signals through the
        kit's recycling allocator, and the new filters after an oversampling or
        look-ahead change. */
    Signal<float> processSignal (const Signal<float>& input, bool bypass) override;

    /** "Brink". */
    std::string getName() const override;

    /** Writers are not owned; each list keeps the order of registration and
        duplicates; removal drops every equal entry. Any thread but the audio
        thread; takes the processing mutex; allocates. */
    void addOutputWriter (BaseAudioWriter* writer);
    void removeOutputWriter (BaseAudioWriter* writer);
    void addGainChangeWriter (BaseAudioWriter* writer);
    void removeGainChangeWriter (BaseAudioWriter* writer);

    /** How many writers the two lists hold together, so that an owner can check
        that it left none behind. Any thread but the audio thread; takes the
        processing mutex. */
    std::size_t getNumWriters();

    /** A copy of the output format, taken under the processing mutex, so that a
        set-up thread changing the formats meanwhile is never read half-way. Any
        thread but the audio thread; allocates. */
    SignalFormat copyOutputFormat();

    /** The pre-compressor gain for env (magnitudes at the oversampled rate, the
        input format's channels) with the current attack, release and auto-release;
        updates the side-chain state. Audio thread, inside processSignal; allocates
        the result. */
    Signal<float> computePreCompressorGain (const Signal<float>& env);

    /** The oversampling factor F and look-ahead length L (samples at the oversampled
        rate) in use; 1 and 0 before the first accepted format. Any thread. */
    int getOversamplingFactor() const noexcept { return appliedFactor.load(); }
    int getLookAheadLength() const noexcept { return appliedLookAhead.load(); }

    /** True while the oversampling factor asked for is above 1 but the resamplers
        cannot be designed for its oversampled rate, so the limiter runs at F = 1
        and reports that latency. Any thread; lock-free. */
    bool isOversamplingRefused() const noexcept { return askedFactor.load() > appliedFactor.load(); }

private:
    void dropSetUp();
    void takeParameterChanges();
    void planOversampling();
    int requestedFactor() const noexcept;
    int lookAheadLengthFor (float lookAheadMs, int factor) const noexcept;
    void updateOversampling();
    void updateLookAhead();
    void primeSmoothingFilter();
    Signal<float> applyOutputStage (const Signal<float>& smoothed, const Signal<float>& audio) const;
    void write (const std::vector<BaseAudioWriter*>& writers, const Signal<float>& block, int factor) const;

    std::recursive_mutex processMutex;
    TypedProcessorParameter<float> inputLevel;
    TypedProcessorParameter<float> outputLevel;
    TypedProcessorParameter<float> attackTime;
    TypedProcessorParameter<float> releaseTime;
    TypedProcessorParameter<float> lookAheadTime;
    TypedProcessorParameter<float> peakLinking;
    TypedProcessorParameter<float> compressorLinking;
    TypedProcessorParameter<std::int32_t> oversampling;
    BoolProcessorParameter autoRelease;
    std::vector<BaseAudioWriter*> outputWriters;
    std::vector<BaseAudioWriter*> gainChangeWriters;
    /** Peak envelope, average level and gain per input channel. */
    PreCompressorState preCompressor;
    /** F times the input sample rate, in Hz. */
    double oversampledRate = 0.0;
    std::unique_ptr<FirFilter> smoothingFilter;
    /** L, in samples at the oversampled rate. */
    int lookAheadLength = 0;
    /** F in use. */
    int oversamplingFactor = 1;
    /** F asked for when oversampling was last set up; above oversamplingFactor
        while the resamplers refuse it. */
    std::atomic<int> askedFactor { 1 };
    SlidingFilter<float> slidingMinimum;
    Delay<float> delayLine;
    SampleRateConversion upsampler;
    SampleRateConversion downsampler;
    std::atomic<int> appliedFactor { 1 };
    std::atomic<int> appliedLookAhead { 0 };
    /** The input sample rate, for readers on other threads; 0 without an accepted
        format. */
    std::atomic<double> hostRate { 0.0 };
    static constexpr int refusedFactor = -1;
    /** Per factor 1 to F max, the two resamplers' block delays added, or
        refusedFactor where they cannot be designed for this rate. */
    std::array<std::atomic<int>, maxOversamplingFactor> resamplerBlockDelays {};
};

} // namespace rimo::audio
