/*
 * Times three kernels with Google Benchmark: FIR convolution through the filter object, the same
 * convolution as sliding dot products over a contiguous window, and a two-channel sliding minimum.
 * Each case reports the samples it handles, so rates compare per sample across block sizes and
 * lengths.
 */
#include "dsp/FirFilter.h"
#include "dsp/SlidingFilter.h"

#include "tests/support/RandomSignal.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace
{
using namespace rimo;
using audio::Signal;

using test::randomSignal;

// One channel; items are samples, so the rate reads as time per sample.
void firConvolution (benchmark::State& state)
{
    const auto taps = static_cast<int> (state.range (0));
    const auto blockSize = static_cast<int> (state.range (1));
    const auto filter = audio::makeFirFilter (randomSignal (1, taps, 1));
    const auto block = randomSignal (1, blockSize, 2);

    for (auto _ : state)
        benchmark::DoNotOptimize (filter->processFirstResponse (block));

    state.SetItemsProcessed (state.iterations() * blockSize);
}

// The same convolution in direct form, with the kit's blocked dot products over
// a contiguous window of the input.
void directConvolution (benchmark::State& state)
{
    const auto taps = static_cast<int> (state.range (0));
    const auto blockSize = static_cast<int> (state.range (1));
    const auto reversedTaps = randomSignal (1, taps, 1);
    // Holds taps - 1 samples of history followed by blockSize new ones, for example 359 + 512 =
    // 871 samples at 360 taps.
    auto window = randomSignal (1, taps - 1 + blockSize, 2);
    Signal<float> output (1, blockSize);
    float* history = window.getWritePointer (0);

    for (auto _ : state)
    {
        // Shifts the last taps - 1 samples to the front, as a streaming filter keeps its history.
        // The rest is not refilled, so later iterations reuse old input at the same cost.
        std::memmove (history, history + blockSize, sizeof (float) * static_cast<std::size_t> (taps - 1));
        kit::slidingDotProduct (history, reversedTaps.getReadPointer (0), taps, output.getWritePointer (0), blockSize);
        benchmark::DoNotOptimize (output.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

void slidingMinimum (benchmark::State& state)
{
    const auto window = static_cast<int> (state.range (0));
    const auto blockSize = static_cast<int> (state.range (1));
    audio::SlidingFilter<float> filter;
    filter.setMode (audio::SlidingFilter<float>::Mode::minimum);
    filter.setWindowLength (window);
    const auto block = randomSignal (2, blockSize, 3);

    for (auto _ : state)
        benchmark::DoNotOptimize (filter.process (block));

    // Both channels count, so each iteration adds 2 * blockSize items.
    state.SetItemsProcessed (state.iterations() * blockSize * 2);
}

void convolutionArguments (benchmark::internal::Benchmark* benchmark)
{
    // Gives six cases, three tap counts by two block sizes, shared by both convolution benchmarks
    // so their rates line up.
    for (const int taps : { 360, 1440, 5760 })
        for (const int blockSize : { 480, 512 })
            benchmark->Args ({ taps, blockSize });
}
} // namespace

BENCHMARK (firConvolution)->Apply (convolutionArguments);
BENCHMARK (directConvolution)->Apply (convolutionArguments);
BENCHMARK (slidingMinimum)->Args ({ 1, 512 })->Args ({ 8, 512 })->Args ({ 1440, 512 })->Args ({ 23040, 512 });
