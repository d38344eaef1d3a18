#include "dsp/Limiter.h"
#include "dsp/SampleRateConversion.h"

#include "tests/support/RandomSignal.h"

#include <benchmark/benchmark.h>

namespace
{
    using namespace rimo;
    using audio::Signal;
    using audio::SignalFormat;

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
        converter.setParameterValue (audio::SampleRateConversion::upSamplingFactorIndex, up ? static_cast<float> (factor) : 1.0f, nullptr, false);
        converter.setParameterValue (audio::SampleRateConversion::linearInterpolationIndex, 0.0f, nullptr, false);
        converter.setSignalFormats (stereoAt (up ? hostRate : fastRate), stereoAt (up ? fastRate : hostRate));
        const auto block = test::randomSignal (2, up ? hostBlock : hostBlock * factor, 1);

        for (auto _ : state)
            benchmark::DoNotOptimize (converter.processSignal (block, false));

        state.SetItemsProcessed (state.iterations() * hostBlock);
    }

    void upsample (benchmark::State& state)    { resample (state, true); }
    void downsample (benchmark::State& state)  { resample (state, false); }

    // The whole limiter on two seconds of stereo noise at 48 kHz, driven +12 dB,
    // block after block. "realtime" is seconds of audio per CPU second.
    void limiter (benchmark::State& state)
    {
        const auto factor = static_cast<int> (state.range (0));
        const auto blockSize = static_cast<int> (state.range (1));
        const double sampleRate = 48000.0;
        const auto noise = test::randomSignal (2, 96000, 7);

        audio::Limiter limiter;
        limiter.setParameterValue (audio::Limiter::oversamplingIndex, static_cast<float> (factor), nullptr, false);
        limiter.setParameterValue (audio::Limiter::inputLevelIndex, 12.0f, nullptr, false);
        limiter.setSignalFormats (stereoAt (sampleRate), stereoAt (sampleRate));

        std::vector<Signal<float>> blocks;
        for (int start = 0; start + blockSize <= noise.getNumSamples(); start += blockSize)
        {
            Signal<float> block (2, blockSize);
            block.copyFrom (0, noise, start, start + blockSize);
            blocks.push_back (block);
        }

        std::size_t next = 0;
        for (auto _ : state)
        {
            benchmark::DoNotOptimize (limiter.processSignal (blocks[next], false));
            next = (next + 1) % blocks.size();
        }

        state.counters["realtime"] = benchmark::Counter (static_cast<double> (state.iterations()) * blockSize / sampleRate,
                                                         benchmark::Counter::kIsRate);
    }
} // namespace

BENCHMARK (upsample)->Args ({ 4, 512 })->Args ({ 4, 480 })->Args ({ 2, 512 });
BENCHMARK (downsample)->Args ({ 4, 512 })->Args ({ 4, 480 })->Args ({ 2, 512 });
BENCHMARK (limiter)->ArgsProduct ({ { 1, 2, 4 }, { 480, 512 } });
