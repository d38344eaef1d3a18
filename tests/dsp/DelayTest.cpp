/*
 * Checks Delay<float>: an exact fixed delay over arbitrary block splits, pass-through at length
 * zero, silence after a channel-count change or reset, and smooth rebuilding when the length
 * changes. The generate and run helpers feed the delay blocks whose samples are a function of
 * absolute stream index. Because run advances a shared position, a stream can be interrupted by
 * setLength and then continued. Expected values can therefore be written directly as the input at
 * t minus the delay length.
 */
#include "dsp/Delay.h"
#include "tests/support/BlockSizes.h"
#include "tests/support/Channels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace rimo::audio
{
namespace
{
    using Generator = std::function<float (int channel, int index)>;

    // Sample i of channel c is value (c, start + i), so calls with consecutive starts build one
    // continuous stream.
    Signal<float> generate (int channels, int start, int count, const Generator& value)
    {
        Signal<float> block (channels, count);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < count; ++i)
                block.getWritePointer (c)[i] = value (c, start + i);
        return block;
    }

    // Runs blocks of the given sizes through the delay and returns channel 0 of the
    // whole output; the stream is value (channel, index).
    std::vector<std::vector<float>> run (Delay<float>& delay, int channels, int& position, const std::vector<int>& blockSizes, const Generator& value)
    {
        // One vector per channel, extended by each block's output. The caller's position advances
        // by each block size, so a later call continues the same stream.
        std::vector<std::vector<float>> output (static_cast<std::size_t> (channels));

        for (const int size : blockSizes)
        {
            const auto out = delay.process (generate (channels, position, size, value));
            EXPECT_EQ (out.getNumChannels(), channels);
            EXPECT_EQ (out.getNumSamples(), size);

            test::appendChannels (output, out);

            position += size;
        }

        return output;
    }

    // Every output value identifies its source: the integer part is the input index and 0.25 per
    // channel marks the channel, e.g. channel 1, sample 10 gives 10.25.
    const Generator counter = [] (int channel, int index) { return float (index) + 0.25f * float (channel); };
} // namespace

TEST (DelayTest, MakeFadeRampIsARaisedCosine)
{
    const auto falling = makeFadeRamp (2, 4, 1.0f, 0.0f);
    const std::vector<float> expected { 1.0f, 0.853553f, 0.5f, 0.146447f };
    ASSERT_EQ (falling.getNumChannels(), 2);
    ASSERT_EQ (falling.getNumSamples(), 4);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR (falling.getReadPointer (c)[i], expected[static_cast<std::size_t> (i)], 1e-6f) << c << ", " << i;

    // Falling from -1 to 3 reuses the same shape scaled by (from - to): each sample is 3 - 4 ×
    // expected, e.g. sample 2 gives 3 - 4 × 0.5 = 1.
    const auto rising = makeFadeRamp (1, 4, -1.0f, 3.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (rising.getReadPointer (0)[i], 3.0f - 4.0f * expected[static_cast<std::size_t> (i)], 1e-5f) << i;

    const auto constant = makeFadeRamp (1, 5, 0.5f, 0.5f);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (constant.getReadPointer (0)[i], 0.5f);
}

TEST (DelayTest, ExactDelayOverRandomBlockSplits)
{
    for (const int length : { 0, 1, 3, 1440 })
    {
        // The seed depends on the length, so each length gets its own but repeatable split.
        // Lengths 0, 1 and 3 are shorter than most blocks, while 1440 is longer than any block of
        // at most 700.
        std::mt19937 random (static_cast<unsigned> (length) + 7u);
        std::uniform_int_distribution<int> blockSize (1, 700);
        std::vector<int> sizes;
        for (int total = 0; total < 3 * length + 2000;)
            total += sizes.emplace_back (blockSize (random));

        Delay<float> delay;
        delay.setLength (length);
        int position = 0;
        const auto output = run (delay, 2, position, sizes, counter);

        // Before length samples have passed the output is silent, then it is the input shifted by
        // length: with length 3, channel 1 sample 5 must be counter (1, 2) = 2.25.
        for (int c = 0; c < 2; ++c)
            for (int t = 0; t < position; ++t)
                ASSERT_EQ (output[static_cast<std::size_t> (c)][static_cast<std::size_t> (t)], t < length ? 0.0f : counter (c, t - length))
                    << "length " << length << ", channel " << c << ", sample " << t;
    }
}

TEST (DelayTest, LengthZeroPassesTheInputThrough)
{
    Delay<float> delay;
    const auto input = generate (3, 0, 100, counter);
    const auto output = delay.process (input);
    // Equal data pointers mean the output shares the input's buffer.
    EXPECT_EQ (output.getData(), input.getData()) << "no copy is made";
}

TEST (DelayTest, ChannelChangeAndResetStartFromSilence)
{
    struct Case
    {
        std::string name;
        int newChannels;
        bool reset;
    };
    const std::vector<Case> cases { { "stereo to mono", 1, false }, { "stereo to three", 3, false }, { "reset", 2, true } };

    for (const auto& c : cases)
    {
        Delay<float> delay;
        delay.setLength (300);
        int position = 0;
        run (delay, 2, position, test::equalBlocks (128, 1000), counter);

        if (c.reset)
            delay.reset();

        // The second stream restarts at index 0, so any content left from the first run would show
        // up as a non-zero value within the first 300 samples.
        int restart = 0;
        const auto output = run (delay, c.newChannels, restart, test::equalBlocks (100, 700), counter);

        for (int ch = 0; ch < c.newChannels; ++ch)
            for (int t = 0; t < restart; ++t)
                ASSERT_EQ (output[static_cast<std::size_t> (ch)][static_cast<std::size_t> (t)], t < 300 ? 0.0f : counter (ch, t - 300))
                    << c.name << ", channel " << ch << ", sample " << t;
    }
}

// A length change rebuilds the held content; the output must stay free of steps
// there and at both joins with the surrounding output.
TEST (DelayTest, LengthChangesKeepTheOutputContinuous)
{
    // A period of 500 samples, so an unbroken sine moves by at most about omega ≈ 0.0126 per
    // sample, below the 0.02 step bound.
    const float omega = 2.0f * 3.14159265f * 0.002f;
    const Generator dc = [] (int, int) { return 1.0f; };
    const Generator sine = [omega] (int, int index) { return std::sin (omega * float (index)); };

    struct Case
    {
        std::string name;
        int from;
        int to;
        Generator signal;
        float maxStep;
        bool levelHeld;
    };
    // For dc, levelHeld also requires the output to stay at 1. The fourfold dc grow is held only
    // to the looser 0.005 step bound, with no level check.
    const std::vector<Case> cases {
        { "dc grow by 96", 1440, 1536, dc, 1e-5f, true },
        { "dc grow to just under double", 1000, 1999, dc, 1e-5f, true },
        { "dc grow fourfold", 360, 1440, dc, 0.005f, false },
        { "dc shrink by 96", 1536, 1440, dc, 1e-5f, true },
        { "dc shrink fourfold", 1440, 360, dc, 1e-5f, true },
        { "sine grow by 96", 1440, 1536, sine, 0.02f, false },
        { "sine grow fourfold", 360, 1440, sine, 0.02f, false },
        { "sine shrink by 96", 1536, 1440, sine, 0.02f, false },
    };

    for (const auto& c : cases)
    {
        Delay<float> delay;
        delay.setLength (c.from);
        int position = 0;
        auto output = run (delay, 1, position, test::equalBlocks (160, c.from + 1600), c.signal)[0];
        delay.setLength (c.to);
        const auto after = run (delay, 1, position, test::equalBlocks (160, c.to + 1600), c.signal)[0];
        output.insert (output.end(), after.begin(), after.end());

        float largestStep = 0.0f;
        float largestLevelError = 0.0f;
        // Starts one past from: output is silent before index from, and the expected jump from 0
        // to the signal at index from is excluded from both measures.
        for (std::size_t t = static_cast<std::size_t> (c.from) + 1; t < output.size(); ++t)
        {
            largestStep = std::max (largestStep, std::fabs (output[t] - output[t - 1]));
            largestLevelError = std::max (largestLevelError, std::fabs (output[t] - 1.0f));
        }

        EXPECT_LE (largestStep, c.maxStep) << c.name;
        EXPECT_TRUE (! c.levelHeld || largestLevelError <= 1e-5f) << c.name << ": level moved by " << largestLevelError;
    }
}

// With a counter as input, the rebuilt content must begin with the sample that was
// due next and be followed directly by the next input.
TEST (DelayTest, RebuiltContentJoinsTheNeighbouringSamples)
{
    struct Case
    {
        int from;
        int to;
    };
    for (const auto& c : std::vector<Case> { { 1536, 1440 }, { 1440, 1536 }, { 360, 1440 }, { 1440, 360 } })
    {
        Delay<float> delay;
        delay.setLength (c.from);
        int position = 0;
        run (delay, 1, position, test::equalBlocks (512, 4096), counter);
        const int change = position;
        delay.setLength (c.to);
        const auto output = run (delay, 1, position, test::equalBlocks (512, c.to + 1024), counter)[0];

        // Traced for 1536 to 1440: the change comes at 4096, so the first output must be 4096 -
        // 1536 = 2560, which the old length had due next.
        EXPECT_FLOAT_EQ (output[0], float (change - c.from)) << c.from << " to " << c.to << ": next due sample first";
        EXPECT_NEAR (output[static_cast<std::size_t> (c.to) - 1], float (change - 1), 1.0f) << c.from << " to " << c.to << ": newest sample last";
        // From index to onwards, the output is exactly the input delayed by the new length.
        for (int t = c.to; t < c.to + 1024; ++t)
            ASSERT_EQ (output[static_cast<std::size_t> (t)], float (change + t - c.to)) << c.from << " to " << c.to << ": input follows at " << t;
    }
}

} // namespace rimo::audio
