/*
 * Micro-benchmarks for the kit vector and FFT routines and its allocator. Each benchmark reads its
 * size from the registered argument and builds its inputs in AlignedBuffer outside the timed loop,
 * so only the kit call is timed. DoNotOptimize or ClobberMemory keeps the compiler from dropping
 * that work. Items processed are samples, taps or bins per call, so the reported rate is elements
 * per second.
 */
#include "platform/kit/Kit.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
using namespace rimo;

// Owns a block taken from kit::allocate and handed back to kit::release in the destructor. It is
// filled with values drawn uniformly from [0.1, 1.0), all positive, so the logarithm benchmark
// never meets zero or negative input.
template <typename T>
struct AlignedBuffer
{
    explicit AlignedBuffer (int count)
        : size (count),
          data (static_cast<T*> (kit::allocate (sizeof (T) * std::size_t (count))))
    {
        // Seeded with the count, so a given size gets the same data on every run.
        std::mt19937 random (static_cast<unsigned> (count));
        std::uniform_real_distribution<float> distribution (0.1f, 1.0f);
        for (int i = 0; i < count; ++i)
            data[i] = T (distribution (random));
    }

    ~AlignedBuffer() { kit::release (data); }

    int size;
    T* data;
};

void dotProductDouble (benchmark::State& state)
{
    const auto taps = static_cast<int> (state.range (0));
    AlignedBuffer<double> a (taps), b (taps);

    for (auto _ : state)
        benchmark::DoNotOptimize (kit::dotProduct (a.data, b.data, taps));

    state.SetItemsProcessed (state.iterations() * taps);
}

void dotProductFloat (benchmark::State& state)
{
    const auto taps = static_cast<int> (state.range (0));
    AlignedBuffer<float> a (taps), b (taps);

    for (auto _ : state)
        benchmark::DoNotOptimize (kit::dotProduct (a.data, b.data, taps));

    state.SetItemsProcessed (state.iterations() * taps);
}

void realFft (benchmark::State& state)
{
    const auto size = static_cast<int> (state.range (0));
    AlignedBuffer<float> input (size), output (size);
    // A real transform of size N yields N/2 + 1 complex bins, e.g. 129 for 256.
    AlignedBuffer<kit::Complex> spectrum (size / 2 + 1);
    const kit::RealFft fft (size);

    for (auto _ : state)
    {
        fft.forward (input.data, spectrum.data);
        fft.inverse (spectrum.data, output.data);
        // Makes the spectrum and output writes count as observable, so the round trip cannot be
        // elided.
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * size);
    state.SetLabel ("forward + inverse");
}

// The kit function is a template argument, so each wrapper below calls it directly. The pointer
// type also picks the array-by-array overload of kit::multiply rather than the by-constant one
// that scaleByConstant uses.
template <void (*operation) (const float*, const float*, float*, int)>
void binaryOperation (benchmark::State& state)
{
    const auto count = static_cast<int> (state.range (0));
    AlignedBuffer<float> a (count), b (count), out (count);

    for (auto _ : state)
    {
        operation (a.data, b.data, out.data, count);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * count);
}

void scaleByConstant (benchmark::State& state)
{
    const auto count = static_cast<int> (state.range (0));
    AlignedBuffer<float> a (count), out (count);

    for (auto _ : state)
    {
        kit::multiply (a.data, 0.5f, out.data, count);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * count);
}

void clampToUnit (benchmark::State& state)
{
    const auto count = static_cast<int> (state.range (0));
    AlignedBuffer<float> a (count), out (count);

    for (auto _ : state)
    {
        kit::clamp (a.data, -1.0f, 1.0f, out.data, count);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * count);
}

void naturalLogarithm (benchmark::State& state)
{
    const auto count = static_cast<int> (state.range (0));
    AlignedBuffer<float> a (count), out (count);

    for (auto _ : state)
    {
        kit::logarithm (a.data, out.data, count);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * count);
}

// Sets no item count, so its report is the time of one allocate and release pair.
void allocateAndRelease (benchmark::State& state)
{
    const auto bytes = static_cast<std::size_t> (state.range (0));

    for (auto _ : state)
    {
        void* block = kit::allocate (bytes);
        benchmark::DoNotOptimize (block);
        kit::release (block);
    }
}

void multiplyVectors (benchmark::State& state) { binaryOperation<kit::multiply> (state); }
void addVectors (benchmark::State& state) { binaryOperation<kit::add> (state); }
void minimumOfVectors (benchmark::State& state) { binaryOperation<kit::minimum> (state); }
} // namespace

BENCHMARK (dotProductDouble)->Arg (72)->Arg (288);
BENCHMARK (dotProductFloat)->Arg (128);
// Multiplier 4 from 256 gives the sizes 256, 1024, 4096, 16384 and 65536.
BENCHMARK (realFft)->RangeMultiplier (4)->Range (256, 65536);
BENCHMARK (multiplyVectors)->Arg (512)->Arg (2048);
BENCHMARK (addVectors)->Arg (512)->Arg (2048);
BENCHMARK (minimumOfVectors)->Arg (512)->Arg (2048);
BENCHMARK (scaleByConstant)->Arg (512)->Arg (2048);
BENCHMARK (clampToUnit)->Arg (512)->Arg (2048);
BENCHMARK (naturalLogarithm)->Arg (512)->Arg (2048);
BENCHMARK (allocateAndRelease)->Arg (4096)->Arg (65536);
