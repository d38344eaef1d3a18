/*
 * Exercises Signal, a multichannel sample buffer whose channels start on 64-byte boundaries and
 * whose handles share storage until one of them writes. It also covers ComplexSignal's stride and
 * the free arithmetic functions. Copies compare equal through getData while they share a block.
 * Any write through clear, scale, getWritePointer or copyFrom on a shared handle first moves it to
 * a private block. Writes to a handle that is not shared stay in place. setSize reports with its
 * return value whether it allocated, and it reuses a block that is already large enough.
 */
#include "framework/signals/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace rimo::audio
{
namespace
{
    // Every sample holds start + channel * 1000 + index, so a value shows where it came from. For
    // example, channel 1 sample 5 holds 1005.
    Signal<float> ramp (int channels, int samples, float start = 0.0f)
    {
        Signal<float> signal (channels, samples);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                signal.getWritePointer (c)[i] = start + float (c * 1000 + i);
        return signal;
    }
} // namespace

TEST (SignalTest, StrideKeepsEveryChannelOn64Bytes)
{
    struct Case
    {
        int samples;
        int floatStride;
        int doubleStride;
    };
    // Stride is counted in samples. A float is 4 bytes, so 64 bytes hold 16 floats, and 17 floats
    // round up to 32 (128 bytes). A double is 8 bytes, so 17 doubles round up to 24 (192 bytes)
    // and 100 round up to 104 (832 bytes). Zero samples give a stride of 0. Complex bins are
    // expected to use the double stride.
    const std::vector<Case> cases { { 0, 0, 0 }, { 1, 16, 8 }, { 16, 16, 16 }, { 17, 32, 24 }, { 100, 112, 104 } };

    for (const auto& c : cases)
    {
        Signal<float> floats (3, c.samples);
        Signal<double> doubles (3, c.samples);
        ComplexSignal bins (2, c.samples);
        EXPECT_EQ (floats.getData()->stride, c.floatStride) << c.samples;
        EXPECT_EQ (doubles.getData()->stride, c.doubleStride) << c.samples;
        EXPECT_EQ (bins.getData()->stride, c.doubleStride) << c.samples;
        EXPECT_EQ (floats.getData()->alignment, 64);

        for (int ch = 0; ch < 3; ++ch)
        {
            // An aligned base plus a stride that is a whole number of 64-byte steps puts every
            // channel, not only the first, on a 64-byte address.
            EXPECT_EQ (reinterpret_cast<std::uintptr_t> (floats.getReadPointer (ch)) % 64, 0u);
            EXPECT_EQ (reinterpret_cast<std::uintptr_t> (doubles.getReadPointer (ch)) % 64, 0u);
        }
    }
}

TEST (SignalTest, EmptyHandleHasNothing)
{
    const Signal<float> empty;
    EXPECT_EQ (empty.getNumChannels(), 0);
    EXPECT_EQ (empty.getNumSamples(), 0);
    EXPECT_FALSE (empty.hasData());
}

TEST (SignalTest, FilledConstructorSetsEverySample)
{
    // The third argument is the fill value, and it must reach every sample of every channel.
    const Signal<double> signal (2, 37, 0.25);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 37; ++i)
            ASSERT_EQ (signal.getReadPointer (c)[i], 0.25);
}

TEST (SignalTest, WritingToACopyLeavesTheOriginal)
{
    const auto original = ramp (2, 20);
    auto copy = original;
    // Copying shares storage; only the write made by clear gives the copy a block of its own, and
    // the original keeps its ramp value 1005.
    EXPECT_EQ (copy.getData(), original.getData()) << "copies share storage";

    copy.clear();
    EXPECT_NE (copy.getData(), original.getData());
    EXPECT_EQ (original.getReadPointer (1)[5], 1005.0f);
    EXPECT_EQ (copy.getReadPointer (1)[5], 0.0f);
}

TEST (SignalTest, WritingToAnUnsharedSignalKeepsItsStorage)
{
    auto signal = ramp (2, 20);
    const auto* storage = signal.getData().get();
    signal.clear();
    // With no other handle on the block, neither clear nor scale reallocates.
    signal.scale (2.0f);
    EXPECT_EQ (signal.getData().get(), storage);
}

TEST (SignalTest, ScaleMultipliesInPlace)
{
    auto signal = ramp (2, 5);
    signal.scale (0.5f);
    // Channel 1 sample 4 of the ramp is 1004, and 1004 * 0.5 = 502.
    EXPECT_EQ (signal.getReadPointer (1)[4], 502.0f);
}

TEST (SignalTest, SetSizeKeepsLargeEnoughStorage)
{
    struct Case
    {
        int channels, samples;
        bool newStorage;
    };
    // The signal starts at 2 x 512. Any shape that fits in that block, including 1 x 1 and 0 x 0,
    // keeps it and returns false. Four channels or 513 samples need a new block and return true.
    const std::vector<Case> cases { { 2, 100, false }, { 2, 512, false }, { 1, 1, false }, { 4, 100, true }, { 2, 513, true }, { 0, 0, false } };

    for (const auto& c : cases)
    {
        Signal<float> signal (2, 512);
        const auto* before = signal.getData().get();
        EXPECT_EQ (signal.setSize (c.channels, c.samples), c.newStorage) << c.channels << " x " << c.samples;
        EXPECT_EQ (signal.getData().get() != before, c.newStorage);
        EXPECT_EQ (signal.getNumChannels(), c.channels);
        EXPECT_EQ (signal.getNumSamples(), c.samples);
    }

    Signal<float> empty;
    EXPECT_TRUE (empty.setSize (1, 10));
    EXPECT_TRUE (empty.hasData());
}

TEST (SignalTest, SetSizeOnSharedStorageKeepsSharing)
{
    const auto original = ramp (2, 50);
    auto copy = original;
    // Shrinking a shared handle allocates nothing, so the handle stays shared.
    EXPECT_FALSE (copy.setSize (1, 10));
    EXPECT_TRUE (copy.isShared());
}

TEST (SignalTest, ExpandChannels)
{
    const auto mono = ramp (1, 9);
    const auto same = mono.expandChannels (1);
    // Asking for the channel count the signal already has hands back the same storage.
    EXPECT_EQ (same.getData(), mono.getData());

    const auto three = mono.expandChannels (3);
    ASSERT_EQ (three.getNumChannels(), 3);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 9; ++i)
            ASSERT_EQ (three.getReadPointer (c)[i], float (i));

    // An empty signal still comes back with the requested number of channels.
    EXPECT_EQ (Signal<float>().expandChannels (2).getNumChannels(), 2);
}

TEST (SignalTest, CopyFromPlacesSamplesAtTheOffset)
{
    Signal<float> destination (2, 10, -1.0f);
    // Source samples 0 to 3 land at destination indices 3 to 6. Index 2 and index 7 keep the fill
    // of -1, and destination channel 1 index 6 gets source sample 3, which is 1003.
    destination.copyFrom (3, ramp (2, 4));
    EXPECT_EQ (destination.getReadPointer (0)[2], -1.0f);
    EXPECT_EQ (destination.getReadPointer (0)[3], 0.0f);
    EXPECT_EQ (destination.getReadPointer (1)[6], 1003.0f);
    EXPECT_EQ (destination.getReadPointer (1)[7], -1.0f);

    // The third argument starts reading the source at sample 8, so destination channel 1 gets 1008
    // and 1009 at indices 0 and 1.
    destination.copyFrom (0, ramp (3, 10), 8, 10);
    EXPECT_EQ (destination.getReadPointer (1)[0], 1008.0f);
    EXPECT_EQ (destination.getReadPointer (1)[1], 1009.0f);
}

TEST (SignalTest, CopyFromAnEmptySourceDoesNotTouchTheDestination)
{
    const auto original = ramp (2, 10);
    auto destination = original;
    destination.copyFrom (0, Signal<float>());
    destination.copyFrom (0, Signal<float> (2, 0));
    // Neither an empty handle nor a zero-length source counts as a write, so the destination keeps
    // sharing with the original.
    EXPECT_TRUE (destination.isShared()) << "nothing was written, so nothing was copied";
}

TEST (SignalTest, ArithmeticFunctions)
{
    // The two operands differ in shape. The results are checked at a's 2 x 3, so b's third channel
    // and fourth sample never reach them.
    Signal<float> a (2, 3), b (3, 4);
    const float aValues[] = { 1.5f, -2.0f, 0.25f };
    const float bValues[] = { 2.0f, 0.5f, 4.0f, 9.0f };
    for (int c = 0; c < 2; ++c)
        std::copy (aValues, aValues + 3, a.getWritePointer (c));
    for (int c = 0; c < 3; ++c)
        std::copy (bValues, bValues + 4, b.getWritePointer (c));

    struct Case
    {
        const char* name;
        Signal<float> result;
        std::vector<float> expected;
    };
    const std::vector<Case> cases {
        { "multiply by factor", multiply (a, 2.0f), { 3.0f, -4.0f, 0.5f } },
        { "multiply", multiply (a, b), { 3.0f, -1.0f, 1.0f } },
        { "add", add (a, b), { 3.5f, -1.5f, 4.25f } },
        { "divide", divide (a, 4.0f), { 0.375f, -0.5f, 0.0625f } },
        { "clip", clip (a, -1.0f, 1.0f), { 1.0f, -1.0f, 0.25f } },
        { "absolute", absolute (a), { 1.5f, 2.0f, 0.25f } },
    };

    for (const auto& c : cases)
    {
        ASSERT_EQ (c.result.getNumChannels(), 2) << c.name;
        ASSERT_EQ (c.result.getNumSamples(), 3) << c.name;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 3; ++i)
                EXPECT_FLOAT_EQ (c.result.getReadPointer (ch)[i], c.expected[std::size_t (i)]) << c.name;
    }

    Signal<float> gains (1, 2);
    gains.getWritePointer (0)[0] = 1.0f;
    gains.getWritePointer (0)[1] = 0.5f;
    // 20 * log10(0.5) is about -6.0206 dB, and a gain of 1 is 0 dB.
    const auto decibels = gainToDecibels (gains);
    EXPECT_NEAR (decibels.getReadPointer (0)[0], 0.0f, 1e-6f);
    EXPECT_NEAR (decibels.getReadPointer (0)[1], -6.0206f, 1e-4f);
}

TEST (SignalTest, SharedStorageReadAcrossThreadsWhileTheOwnerWrites)
{
    // Readers on other threads hold copies and drop them while the owner keeps
    // writing; every writer copies first, so no reader ever sees a changed sample.
    auto owner = ramp (2, 256);

    for (int round = 0; round < 50; ++round)
    {
        std::vector<std::thread> readers;
        for (int t = 0; t < 4; ++t)
            readers.emplace_back ([shared = owner, round] {
                for (int i = 0; i < 256; ++i)
                    if (shared.getReadPointer (1)[i] != float (round) + float (1000 + i))
                        ADD_FAILURE() << "a shared block changed under a reader";
            });

        for (int c = 0; c < 2; ++c)
        {
            auto* samples = owner.getWritePointer (c);
            for (int i = 0; i < 256; ++i)
                samples[i] += 1.0f;
        }

        // The readers are joined before the next round, so every reader checks the values its own
        // round captured.
        for (auto& reader : readers)
            reader.join();
    }
}

} // namespace rimo::audio
