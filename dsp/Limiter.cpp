#include "dsp/Limiter.h"

#include "framework/processor/BlockSize.h"
#include "framework/signals/SignalFormat.h"
#include "framework/values/NumericFunctions.h"

#include <algorithm>
#include <cmath>

namespace rimo::audio
{
namespace
{
    constexpr double twoPi = 6.283185307179586476925286766559;
    constexpr int maxOversampling = Limiter::maxOversamplingFactor;
    constexpr int minimumLookAheadSamples = 3;
    // The block size the smoothing filter's transforms are planned for at least.
    constexpr int defaultMaximumBlockSize = 4096;

    using Lock = std::lock_guard<std::recursive_mutex>;

    // 10^(dB / 20): the quotient in single precision, the power in double.
    float levelFactor (float levelDb) noexcept
    {
        return static_cast<float> (std::pow (10.0, static_cast<double> (levelDb / 20.0f)));
    }

    // Blocks longer than this plan their transforms as they come.
    int plannedBlockSize (std::int32_t maximumBlockSize) noexcept
    {
        return std::max (std::min (maximumBlockSize, maxPlannedBlockSize), defaultMaximumBlockSize);
    }
} // namespace

Signal<float> makeHannWindow (int numSamples)
{
    Signal<float> window (1, numSamples);
    float* w = window.getWritePointer (0);

    for (int i = 0; i < numSamples; ++i)
        w[i] = static_cast<float> (0.5 - 0.5 * std::cos ((i + 0.5) * twoPi / numSamples));

    return window;
}

//==============================================================================
Limiter::Limiter()
{
    inputLevel.setUp ("Input level", "dB", 0.0f, 32.0f, 0.0f, 2);
    outputLevel.setUp ("Output level", "dB", -32.0f, 0.0f, -1.0f, 2);
    attackTime.setUp ("Attack time", "ms", 0.01f, 500.0f, 2.0f, 2);
    releaseTime.setUp ("Release time", "ms", 1.0f, 5000.0f, 1000.0f, 2);
    lookAheadTime.setUp ("Look-ahead time", "ms", 0.0f, 30.0f, 7.5f, 2);
    lookAheadTime.isAutomatable = false;
    peakLinking.setUp ("Peak channel linking", "%", 0.0f, 100.0f, 50.0f, 1);
    compressorLinking.setUp ("Compressor channel linking", "%", 0.0f, 100.0f, 100.0f, 1);
    oversampling.setUp ("Oversampling", "", 1, maxOversampling, 4, 0);
    autoRelease.setUp ("Auto-Release", "", true);

    registerParameter (inputLevelIndex, &inputLevel);
    registerParameter (outputLevelIndex, &outputLevel);
    registerParameter (attackTimeIndex, &attackTime);
    registerParameter (releaseTimeIndex, &releaseTime);
    registerParameter (lookAheadTimeIndex, &lookAheadTime);
    registerParameter (peakLinkingIndex, &peakLinking);
    registerParameter (compressorLinkingIndex, &compressorLinking);
    registerParameter (oversamplingIndex, &oversampling);
    registerParameter (autoReleaseIndex, &autoRelease);

    upsampler.setParameterValue (SampleRateConversion::linearInterpolationIndex, 0.0f, nullptr, true);
    downsampler.setParameterValue (SampleRateConversion::linearInterpolationIndex, 0.0f, nullptr, true);
    downsampler.setParameterValue (SampleRateConversion::upSamplingFactorIndex, 1.0f, nullptr, true);
    slidingMinimum.setMode (SlidingFilter<float>::Mode::minimum);
}

Limiter::~Limiter() = default;

bool Limiter::setSignalFormats (const SignalFormat& input, const SignalFormat& output)
{
    const Lock lock (processMutex);
    const bool usable = isUsableSampleRate (input.sampleRate) && isUsableSampleRate (output.sampleRate) && input.getNumChannels() > 0;

    // Unusable formats are not stored, so whoever reads the formats (the editor's
    // meters) only ever sees usable rates.
    if (usable)
        BaseAudioProcessor::setSignalFormats (input, output);

    if (! usable || input.sampleRate != output.sampleRate)
    {
        dropSetUp();
        return false;
    }

    const int numChannels = input.getNumChannels();
    hostRate.store (input.sampleRate);
    planOversampling();
    preCompressor.reset (numChannels);
    const int longestLookAhead = lookAheadLengthFor (lookAheadTime.maxValue, maxOversampling);
    slidingMinimum.prepare (numChannels, longestLookAhead);
    prepareFirFilterPlans (longestLookAhead, maxOversampling * plannedBlockSize (getMaximumBlockSize()));
    updateOversampling();
    reset();
    return true;
}

LatencyInfo Limiter::getLatencyInfo() const
{
    LatencyInfo info;

    if (hostRate.load() <= 0.0)
        return info;

    const int requested = requestedFactor();
    const int blockDelay = resamplerBlockDelays[static_cast<std::size_t> (requested - 1)].load();
    const int factor = blockDelay >= 0 ? requested : 1;
    info.blockDelay = std::max (blockDelay, 0);
    info.latency = lookAheadLengthFor (lookAheadTime.value.load(), factor) / factor;
    return info;
}

void Limiter::reset()
{
    const Lock lock (processMutex);

    // Changes waiting for the next block (a state just loaded, say) take effect
    // now, so the latency read after a reset is the one the next block plays with.
    if (smoothingFilter != nullptr)
        takeParameterChanges();

    delayLine.reset();
    slidingMinimum.reset();
    upsampler.reset();
    downsampler.reset();
    preCompressor.reset (getInputFormat().getNumChannels());

    if (smoothingFilter != nullptr)
        primeSmoothingFilter();
}

Signal<float> Limiter::processSignal (const Signal<float>& input, bool bypass)
{
    const Lock lock (processMutex);

    if (smoothingFilter == nullptr)
        return input;

    if (input.getNumChannels() != preCompressor.getNumChannels())
        return Signal<float> (input.getNumChannels(), input.getNumSamples(), 0.0f);

    if (input.getNumSamples() == 0)
        return input;

    takeParameterChanges();
    const int factor = oversamplingFactor;

    const auto levelled = bypass ? input : multiply (input, levelFactor (inputLevel.value.load()));
    const auto x = factor > 1 ? upsampler.processSignal (levelled, false) : levelled;

    // The upsampler fills after a reset; later stages never see a block without
    // channels (the delay line would drop its content).
    if (x.getNumChannels() == 0 || x.getNumSamples() == 0)
        return {};

    const auto audio = delayLine.process (x);
    const auto env = absolute (x);
    const auto linkedCompressorGain = linkChannels (computePreCompressorGain (env), compressorLinking.value.load());
    const auto gain = computeCombinedGain (env, linkedCompressorGain, peakLinking.value.load());
    const auto smoothed = smoothingFilter->processFirstResponse (slidingMinimum.process (gain));
    const auto y = bypass ? audio : applyOutputStage (smoothed, audio);

    write (outputWriters, y, factor);
    write (gainChangeWriters, smoothed, factor);

    return factor > 1 ? downsampler.processSignal (y, false) : y;
}

std::string Limiter::getName() const
{
    return "Brink";
}

void Limiter::addOutputWriter (BaseAudioWriter* writer)
{
    const Lock lock (processMutex);
    outputWriters.push_back (writer);
}

void Limiter::removeOutputWriter (BaseAudioWriter* writer)
{
    const Lock lock (processMutex);
    outputWriters.erase (std::remove (outputWriters.begin(), outputWriters.end(), writer), outputWriters.end());
}

void Limiter::addGainChangeWriter (BaseAudioWriter* writer)
{
    const Lock lock (processMutex);
    gainChangeWriters.push_back (writer);
}

void Limiter::removeGainChangeWriter (BaseAudioWriter* writer)
{
    const Lock lock (processMutex);
    gainChangeWriters.erase (std::remove (gainChangeWriters.begin(), gainChangeWriters.end(), writer), gainChangeWriters.end());
}

std::size_t Limiter::getNumWriters()
{
    const Lock lock (processMutex);
    return outputWriters.size() + gainChangeWriters.size();
}

SignalFormat Limiter::copyOutputFormat()
{
    const Lock lock (processMutex);
    return getOutputFormat();
}

Signal<float> Limiter::computePreCompressorGain (const Signal<float>& env)
{
    const auto coefficients = PreCompressorCoefficients::make (attackTime.value.load(), releaseTime.value.load(),
                                                               autoRelease.value.load(), oversampledRate);
    return audio::computePreCompressorGain (env, coefficients, preCompressor);
}

//==============================================================================
// What the host is told (latency 0) and what it hears (the input unchanged) then
// agree, and no filter, delay or resampler set-up of an earlier rate stays in use.
void Limiter::dropSetUp()
{
    smoothingFilter.reset();
    lookAheadLength = 0;
    oversamplingFactor = 1;
    oversampledRate = 0.0;
    hostRate.store (0.0);
    delayLine.reset();
    slidingMinimum.reset();
    preCompressor.reset (0);
    appliedFactor.store (1);
    appliedLookAhead.store (0);
    askedFactor.store (1);
}

// Each flag is taken once: a change arriving after the exchange sets it again for
// the next block. A value that leaves F and L as they are rebuilds nothing, so the
// audio stays where the reported latency says; nor does asking again for a factor
// the resamplers refused.
void Limiter::takeParameterChanges()
{
    const bool factorChanged = oversampling.changed.exchange (false);
    const bool lookAheadChanged = lookAheadTime.changed.exchange (false);

    for (auto* parameter : { static_cast<ProcessorParameter*> (&inputLevel), static_cast<ProcessorParameter*> (&outputLevel),
                             static_cast<ProcessorParameter*> (&attackTime), static_cast<ProcessorParameter*> (&releaseTime),
                             static_cast<ProcessorParameter*> (&peakLinking), static_cast<ProcessorParameter*> (&compressorLinking),
                             static_cast<ProcessorParameter*> (&autoRelease) })
        parameter->changed.exchange (false);

    if (factorChanged && requestedFactor() != askedFactor.load())
        updateOversampling();
    else if (lookAheadChanged && lookAheadLengthFor (lookAheadTime.value.load(), oversamplingFactor) != lookAheadLength)
        updateLookAhead();
}

int Limiter::requestedFactor() const noexcept
{
    return std::clamp (static_cast<int> (oversampling.value.load()), 1, maxOversampling);
}

// Bounded before the factor multiplies it, so no rate overflows it.
int Limiter::lookAheadLengthFor (float lookAheadMs, int factor) const noexcept
{
    const auto n = roundHalfToEven (static_cast<double> (lookAheadMs) * hostRate.load() / 1000.0);
    return factor * static_cast<int> (std::clamp<std::int64_t> (n, minimumLookAheadSamples, maxLookAheadLength / factor));
}

// What each factor's resamplers would delay, found before any is built, so that
// the latency of a factor is known as soon as it is asked for.
void Limiter::planOversampling()
{
    const double rate = hostRate.load();
    resamplerBlockDelays[0].store (0);

    for (int factor = 2; factor <= maxOversampling; ++factor)
    {
        const auto up = upsampler.blockDelayFor (rate, factor * rate, factor);
        const auto down = downsampler.blockDelayFor (factor * rate, rate, 1);
        resamplerBlockDelays[static_cast<std::size_t> (factor - 1)].store (up && down ? *up + *down : refusedFactor);
    }
}

// The upsampler gets its factor before its formats, so it designs its table once.
// Should either resampler refuse the rate, the limiter runs without oversampling.
void Limiter::updateOversampling()
{
    const auto& input = getInputFormat();
    const int requested = requestedFactor();
    auto fast = input;
    fast.sampleRate = requested * input.sampleRate;

    upsampler.setParameterValue (SampleRateConversion::upSamplingFactorIndex, static_cast<float> (requested), nullptr, true);
    const bool resamples = upsampler.setSignalFormats (input, fast) && downsampler.setSignalFormats (fast, input);
    const int factor = resamples ? requested : 1;

    askedFactor.store (requested);
    oversamplingFactor = factor;
    oversampledRate = factor * input.sampleRate;
    appliedFactor.store (factor);
    updateLookAhead();
}

void Limiter::updateLookAhead()
{
    lookAheadLength = lookAheadLengthFor (lookAheadTime.value.load(), oversamplingFactor);

    auto kernel = makeHannWindow (lookAheadLength);
    kernel.scale (2.0f / static_cast<float> (lookAheadLength));
    smoothingFilter = makeFirFilter (kernel.expandChannels (preCompressor.getNumChannels()));
    primeSmoothingFilter();

    slidingMinimum.setWindowLength (lookAheadLength);
    delayLine.setLength (lookAheadLength);

    appliedLookAhead.store (lookAheadLength);
}

// The next block's smoothed gain then starts from the current pre-compressor gain.
void Limiter::primeSmoothingFilter()
{
    const int numChannels = preCompressor.getNumChannels();
    Signal<float> history (numChannels, lookAheadLength);

    for (int c = 0; c < numChannels; ++c)
        kit::fill (preCompressor.gainState[static_cast<std::size_t> (c)], history.getWritePointer (c), lookAheadLength);

    smoothingFilter->prime (history);
}

Signal<float> Limiter::applyOutputStage (const Signal<float>& smoothed, const Signal<float>& audio) const
{
    auto y = multiply (smoothed, audio);
    const float ceiling = levelFactor (outputLevel.value.load());

    for (int c = 0; c < y.getNumChannels(); ++c)
    {
        float* samples = y.getWritePointer (c);
        kit::clamp (samples, -1.0f, 1.0f, samples, y.getNumSamples());
        kit::multiply (samples, ceiling, samples, y.getNumSamples());
    }

    return y;
}

// At the host rate: every factor-th sample from the first of the block, unfiltered.
void Limiter::write (const std::vector<BaseAudioWriter*>& writers, const Signal<float>& block, int factor) const
{
    if (writers.empty())
        return;

    if (factor == 1)
    {
        for (auto* writer : writers)
            writer->write (block);
        return;
    }

    const int count = block.getNumSamples() / factor;
    Signal<float> decimated (block.getNumChannels(), count);

    for (int c = 0; c < block.getNumChannels(); ++c)
        kit::decimate (block.getReadPointer (c), count * factor, factor, 0, decimated.getWritePointer (c));

    for (auto* writer : writers)
        writer->write (decimated);
}

} // namespace rimo::audio
