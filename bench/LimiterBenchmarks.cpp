/*
 * Times the limiter and its parts on stereo noise: the resamplers alone, the whole limiter
 * streaming twenty seconds of noise, and each stage in signal-path order. The stage benchmarks
 * share StageSignals, which runs the chain once before any timing, so every stage is fed what the
 * stage before it produced. runStage wraps each stage to build those signals and to report time
 * per host sample. The stage benchmarks are registered by a static initialiser at load time; the
 * rest are registered by the BENCHMARK macros at the end.
 */
#include "dsp/Delay.h"
#include "dsp/FirFilter.h"
#include "dsp/GainComputer.h"
#include "dsp/Limiter.h"
#include "dsp/SampleRateConversion.h"
#include "dsp/SlidingFilter.h"

#include "tests/support/RandomSignal.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace
{
using namespace rimo;
using audio::Signal;
using audio::SignalFormat;

// Two channels at the given rate, used for both the input and output formats of the resamplers and
// the limiter.
SignalFormat stereoAt (double sampleRate)
{
    SignalFormat format;
    format.setLayout (2);
    format.sampleRate = sampleRate;
    return format;
}

// Stereo at 48 kHz, up by factor or down by it; items are host samples (frames),
// so the rate reads as time per host sample.
void resample (benchmark::State& state, bool up)
{
    const auto factor = static_cast<int> (state.range (0));
    const auto hostBlock = static_cast<int> (state.range (1));
    const double hostRate = 48000.0;
    const double fastRate = hostRate * factor;

    audio::SampleRateConversion converter;
    // When downsampling, the factor parameter stays at 1 and only the formats differ: fast rate
    // in, host rate out.
    converter.setParameterValue (audio::SampleRateConversion::upSamplingFactorIndex, up ? static_cast<float> (factor) : 1.0f, nullptr, false);
    converter.setParameterValue (audio::SampleRateConversion::linearInterpolationIndex, 0.0f, nullptr, false);
    converter.setSignalFormats (stereoAt (up ? hostRate : fastRate), stereoAt (up ? fastRate : hostRate));
    // The downsampler gets factor times as many frames, e.g. 1920 for factor 4 and a 480-frame
    // host block, so each call spans one host block, which matches the item count below.
    const auto block = test::randomSignal (2, up ? hostBlock : hostBlock * factor, 1);

    for (auto _ : state)
        benchmark::DoNotOptimize (converter.processSignal (block, false));

    state.SetItemsProcessed (state.iterations() * hostBlock);
}

void upsample (benchmark::State& state) { resample (state, true); }
void downsample (benchmark::State& state) { resample (state, false); }

constexpr double hostRate = 48000.0;
// 960000 frames, 20 s at hostRate; both 480 and 512 divide it exactly.
constexpr int streamSamples = 20 * 48000;

// Twenty seconds of stereo noise, played through in order as a host plays a
// track, so the input comes from memory as it does in a host.
const Signal<float>& noiseStream()
{
    // A function-local static, built with seed 7 on first use and then shared by every limiter run
    // and by StageSignals.
    static const auto noise = test::randomSignal (2, streamSamples, 7);
    return noise;
}

// The whole limiter on the streamed noise at 48 kHz, driven +12 dB, block after
// block, each block copied from the stream first. "realtime" is seconds of audio
// per CPU second.
void limiter (benchmark::State& state)
{
    const auto factor = static_cast<int> (state.range (0));
    const auto blockSize = static_cast<int> (state.range (1));
    const auto& noise = noiseStream();

    audio::Limiter limiter;
    limiter.setParameterValue (audio::Limiter::oversamplingIndex, static_cast<float> (factor), nullptr, false);
    limiter.setParameterValue (audio::Limiter::inputLevelIndex, 12.0f, nullptr, false);
    limiter.setSignalFormats (stereoAt (hostRate), stereoAt (hostRate));

    int position = 0;
    for (auto _ : state)
    {
        // Wraps to the start when the next block would run past the end. With 512-frame blocks,
        // the 1875th block ends exactly at 960000 and the next one starts again at 0.
        if (position + blockSize > noise.getNumSamples())
            position = 0;
        // Allocated and copied inside the loop, so both count in the timed cost.
        Signal<float> block (2, blockSize);
        block.copyFrom (0, noise, position, position + blockSize);
        benchmark::DoNotOptimize (limiter.processSignal (block, false));
        position += blockSize;
    }

    // Seconds of audio processed. kIsRate divides this by the measured time; e.g. 10000 iterations
    // of 480 frames are 100 s of audio.
    state.counters["realtime"] = benchmark::Counter (static_cast<double> (state.iterations()) * blockSize / hostRate,
                                                     benchmark::Counter::kIsRate);
}

//==========================================================================
// The limiter's stages one by one, each on the signal the stage before it
// makes from the driven noise at the oversampled rate, with the limiter's
// defaults (7.5 ms look-ahead, 2 ms attack, 1 s release, auto-release, linking
// 100 % and 50 %). "frame" is the time per host sample.
struct StageSignals
{
    // Runs the chain once, in the limiter's order, so each member holds one stage's input.
    // levelled feeds the upsampler, and x feeds the delay, absolute value and downsampler. env
    // feeds the gain computers, compressorGain the combined gain, gain the sliding minimum, and
    // held the smoothing and output.
    StageSignals (int factor, int hostBlock)
        : lookAhead (factor * 360),
          fastRate (hostRate * factor)
    {
        const auto& noise = noiseStream();
        Signal<float> host (2, hostBlock);
        host.copyFrom (0, noise, 0, hostBlock);
        // 3.981 is 10^(12/20), the linear gain of the +12 dB drive that limiter() sets as its
        // input level.
        levelled = multiply (host, 3.981f);

        audio::SampleRateConversion up;
        up.setParameterValue (audio::SampleRateConversion::upSamplingFactorIndex, static_cast<float> (factor), nullptr, false);
        up.setParameterValue (audio::SampleRateConversion::linearInterpolationIndex, 0.0f, nullptr, false);
        up.setSignalFormats (stereoAt (hostRate), stereoAt (fastRate));
        // Runs the upsampler at least four times, and on until a call returns the full factor
        // times hostBlock frames, so x ends up a full-length block. With factor 1, x is simply
        // levelled.
        for (int i = 0; i < 4 || x.getNumSamples() < factor * hostBlock; ++i)
            x = factor > 1 ? up.processSignal (levelled, false) : levelled;

        env = absolute (x);
        audio::PreCompressorState state;
        state.reset (2);
        compressorGain = linkChannels (audio::computePreCompressorGain (env, coefficients(), state), 100.0f);
        gain = audio::computeCombinedGain (env, compressorGain, 50.0f);
        audio::SlidingFilter<float> minimum;
        minimum.setMode (audio::SlidingFilter<float>::Mode::minimum);
        minimum.setWindowLength (lookAhead);
        held = minimum.process (gain);
    }

    audio::PreCompressorCoefficients coefficients() const
    {
        return audio::PreCompressorCoefficients::make (2.0f, 1000.0f, true, fastRate);
    }

    int lookAhead;
    double fastRate;
    Signal<float> levelled, x, env, compressorGain, gain, held;
};

using Stage = std::function<void (benchmark::State&, const StageSignals&, int factor)>;

void runStage (benchmark::State& state, const Stage& stage)
{
    const auto factor = static_cast<int> (state.range (0));
    const auto hostBlock = static_cast<int> (state.range (1));
    // Built before the stage enters its timed loop, so preparing the signals is never timed.
    const StageSignals signals (factor, hostBlock);
    stage (state, signals, factor);
    // kIsIterationInvariantRate multiplies hostBlock by the iterations and divides by time;
    // kInvert turns that rate into time per host sample.
    state.counters["frame"] = benchmark::Counter (static_cast<double> (hostBlock),
                                                  benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void upsampleStage (benchmark::State& state, const StageSignals& s, int factor)
{
    audio::SampleRateConversion up;
    up.setParameterValue (audio::SampleRateConversion::upSamplingFactorIndex, static_cast<float> (factor), nullptr, false);
    up.setParameterValue (audio::SampleRateConversion::linearInterpolationIndex, 0.0f, nullptr, false);
    up.setSignalFormats (stereoAt (hostRate), stereoAt (s.fastRate));
    for (auto _ : state)
        benchmark::DoNotOptimize (up.processSignal (s.levelled, false));
}

void delayStage (benchmark::State& state, const StageSignals& s, int)
{
    audio::Delay<float> delay;
    delay.setLength (s.lookAhead);
    for (auto _ : state)
        benchmark::DoNotOptimize (delay.process (s.x));
}

void absoluteStage (benchmark::State& state, const StageSignals& s, int)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (absolute (s.x));
}

void preCompressorStage (benchmark::State& state, const StageSignals& s, int)
{
    // The state persists across iterations, so each call carries on from where the previous one
    // left the compressor.
    audio::PreCompressorState compressor;
    compressor.reset (2);
    const auto k = s.coefficients();
    for (auto _ : state)
        benchmark::DoNotOptimize (audio::computePreCompressorGain (s.env, k, compressor));
}

void compressorLinkingStage (benchmark::State& state, const StageSignals& s, int)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (audio::linkChannels (s.compressorGain, 100.0f));
}

void peakGainStage (benchmark::State& state, const StageSignals& s, int)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (audio::computeCombinedGain (s.env, s.compressorGain, 50.0f));
}

void slidingMinimumStage (benchmark::State& state, const StageSignals& s, int)
{
    audio::SlidingFilter<float> minimum;
    minimum.setMode (audio::SlidingFilter<float>::Mode::minimum);
    minimum.setWindowLength (s.lookAhead);
    for (auto _ : state)
        benchmark::DoNotOptimize (minimum.process (s.gain));
}

void smoothingStage (benchmark::State& state, const StageSignals& s, int)
{
    // A Hann window's samples sum to about half its length, so the 2 / lookAhead scale brings the
    // kernel's DC gain near 1. For example, 360 taps sum to about 180, and 180 times 2/360 is
    // about 1.
    auto kernel = audio::makeHannWindow (s.lookAhead);
    kernel.scale (2.0f / static_cast<float> (s.lookAhead));
    const auto filter = audio::makeFirFilter (kernel.expandChannels (2));
    for (auto _ : state)
        benchmark::DoNotOptimize (filter->processFirstResponse (s.held));
}

void outputStage (benchmark::State& state, const StageSignals& s, int)
{
    for (auto _ : state)
    {
        // Applies the held gain to the signal, then clamps and scales each channel in place,
        // reading and writing the same buffer. y is allocated anew each iteration, so that
        // allocation is timed too.
        auto y = multiply (s.held, s.x);
        for (int c = 0; c < y.getNumChannels(); ++c)
        {
            kit::clamp (y.getReadPointer (c), -1.0f, 1.0f, y.getWritePointer (c), y.getNumSamples());
            kit::multiply (y.getReadPointer (c), 0.891f, y.getWritePointer (c), y.getNumSamples());
        }
        benchmark::DoNotOptimize (y);
    }
}

void downsampleStage (benchmark::State& state, const StageSignals& s, int)
{
    audio::SampleRateConversion down;
    down.setParameterValue (audio::SampleRateConversion::upSamplingFactorIndex, 1.0f, nullptr, false);
    down.setParameterValue (audio::SampleRateConversion::linearInterpolationIndex, 0.0f, nullptr, false);
    down.setSignalFormats (stereoAt (s.fastRate), stereoAt (hostRate));
    for (auto _ : state)
        benchmark::DoNotOptimize (down.processSignal (s.x, false));
}

// Registered in signal-path order; the resamplers only where there is
// oversampling.
const bool stagesRegistered = [] {
    const struct
    {
        const char* name;
        Stage stage;
        bool resamples;
    } stages[] = {
        { "stage/1_upsample", upsampleStage, true },
        { "stage/2_delay", delayStage, false },
        { "stage/3_absolute", absoluteStage, false },
        { "stage/4_preCompressor", preCompressorStage, false },
        { "stage/5_compressorLinking", compressorLinkingStage, false },
        { "stage/6_peakGain", peakGainStage, false },
        { "stage/7_slidingMinimum", slidingMinimumStage, false },
        { "stage/8_smoothing", smoothingStage, false },
        { "stage/9_output", outputStage, false },
        { "stage/10_downsample", downsampleStage, true },
    };

    for (const auto& entry : stages)
    {
        auto* benchmark = benchmark::RegisterBenchmark (entry.name, runStage, entry.stage);
        // The resamplers skip factor 1, which leaves them two argument pairs; every other stage
        // gets four.
        for (const int factor : { 1, 4 })
            if (factor > 1 || ! entry.resamples)
                for (const int hostBlock : { 512, 480 })
                    benchmark->Args ({ factor, hostBlock });
    }

    return true;
}();
} // namespace

BENCHMARK (upsample)->Args ({ 4, 512 })->Args ({ 4, 480 })->Args ({ 2, 512 });
BENCHMARK (downsample)->Args ({ 4, 512 })->Args ({ 4, 480 })->Args ({ 2, 512 });
// The product gives six runs: factors 1, 2 and 4, each with 480- and 512-frame blocks.
BENCHMARK (limiter)->ArgsProduct ({ { 1, 2, 4 }, { 480, 512 } });
