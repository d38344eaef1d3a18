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
} // namespace

BENCHMARK (upsample)->Args ({ 4, 512 })->Args ({ 4, 480 })->Args ({ 2, 512 });
BENCHMARK (downsample)->Args ({ 4, 512 })->Args ({ 4, 480 })->Args ({ 2, 512 });
