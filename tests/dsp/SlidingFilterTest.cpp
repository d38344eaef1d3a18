/*
 * Tests SlidingFilter<float>, a running minimum or maximum over the last window samples of each
 * channel, against a brute-force scan. runBlocks feeds a stream in blocks, optionally setting a
 * new window before each block, and expects one output per input sample. The filter must therefore
 * carry its queues across block boundaries without adding latency. The tests vary window, mode and
 * block splitting, change the window mid-stream, reset, drop and add channels, switch mode, and
 * check which of two equal values comes out.
 */
#include "dsp/SlidingFilter.h"
#include "tests/support/BlockSizes.h"
#include "tests/support/Channels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace rimo::audio
{
namespace
{
    using Mode = SlidingFilter<float>::Mode;

    struct Stream
    {
        std::vector<std::vector<float>> channels;
        // Takes the length from the first channel, so a stream needs at least one channel.
        int size() const { return static_cast<int> (channels.front().size()); }
    };

    Stream randomStream (int numChannels, int numSamples, unsigned seed)
    {
        std::mt19937 random (seed);
        // Few distinct values, so equal values meet in the queues often.
        std::uniform_int_distribution<int> level (-8, 8);
        Stream stream { std::vector<std::vector<float>> (static_cast<std::size_t> (numChannels)) };
        for (auto& channel : stream.channels)
            for (int i = 0; i < numSamples; ++i)
                channel.push_back (0.125f * float (level (random)));
        return stream;
    }

    using test::randomSplit;

    // Feeds the stream in blocks of the given sizes; windows[k] (if given) is set
    // before block k.
    Stream runBlocks (SlidingFilter<float>& filter, const Stream& input, const std::vector<int>& sizes, const std::vector<int>& windows = {})
    {
        Stream output { std::vector<std::vector<float>> (input.channels.size()) };
        int start = 0;

        for (std::size_t k = 0; k < sizes.size(); ++k)
        {
            if (k < windows.size())
                filter.setWindowLength (windows[k]);

            const auto result = filter.process (test::toSignal (input.channels, start, sizes[k]));
            // One output per input: the filter holds nothing back.
            EXPECT_EQ (result.getNumSamples(), sizes[k]);
            test::appendChannels (output.channels, result);
            start += sizes[k];
        }

        return output;
    }

    // The extreme over indices lowest .. t, where lowest never moves back: a longer
    // window fills up with new samples, it does not bring dropped ones back.
    std::vector<float> bruteForce (const std::vector<float>& input, const std::vector<int>& windowAt, Mode mode)
    {
        std::vector<float> output;
        int lowest = 0;
        for (int t = 0; t < static_cast<int> (input.size()); ++t)
        {
            // Example: with window 1000 until t = 500 and then 3, lowest becomes 498. Going back
            // to 1000 at t = 600 leaves lowest at 498, because 600 - 999 is below it.
            lowest = std::max (lowest, t - windowAt[static_cast<std::size_t> (t)] + 1);
            const auto first = input.begin() + lowest, last = input.begin() + t + 1;
            output.push_back (mode == Mode::minimum ? *std::min_element (first, last) : *std::max_element (first, last));
        }
        return output;
    }

    Stream bruteForce (const Stream& input, const std::vector<int>& windowAt, Mode mode)
    {
        Stream output;
        for (const auto& channel : input.channels)
            output.channels.push_back (bruteForce (channel, windowAt, mode));
        return output;
    }

    void expectEqual (const Stream& actual, const Stream& expected, const std::string& name)
    {
        for (std::size_t c = 0; c < expected.channels.size(); ++c)
            for (std::size_t t = 0; t < expected.channels[c].size(); ++t)
                ASSERT_EQ (actual.channels[c][t], expected.channels[c][t]) << name << ", channel " << c << ", sample " << t;
    }
} // namespace

TEST (SlidingFilterTest, SmallExamples)
{
    struct Case
    {
        Mode mode;
        int window;
        std::vector<int> split;
        std::vector<float> expected;
    };
    // Input 5 1 4 2 3 6, window 3, minimum: 5, min(5,1) = 1, 1, min(1,4,2) = 1, min(4,2,3) = 2,
    // min(2,3,6) = 2. The split { 2, 4 } must give the same result as { 6 }, and window 1 returns
    // the input unchanged.
    const std::vector<Case> cases {
        { Mode::minimum, 3, { 6 }, { 5, 1, 1, 1, 2, 2 } },
        { Mode::maximum, 3, { 6 }, { 5, 5, 5, 4, 4, 6 } },
        { Mode::minimum, 3, { 2, 4 }, { 5, 1, 1, 1, 2, 2 } },
        { Mode::maximum, 1, { 1, 1, 4 }, { 5, 1, 4, 2, 3, 6 } },
    };

    for (const auto& c : cases)
    {
        SlidingFilter<float> filter;
        filter.setMode (c.mode);
        filter.setWindowLength (c.window);
        const auto output = runBlocks (filter, Stream { { { 5, 1, 4, 2, 3, 6 } } }, c.split);
        EXPECT_EQ (output.channels[0], c.expected);
    }
}

TEST (SlidingFilterTest, MatchesBruteForceOverWindowsSplitsAndModes)
{
    const int numSamples = 6000;
    const auto input = randomStream (2, numSamples, 11);

    for (const int window : { 1, 3, 17, 1000 })
        for (const auto mode : { Mode::minimum, Mode::maximum })
        {
            const auto expected = bruteForce (input, std::vector<int> (numSamples, window), mode);

            for (const int largestBlock : { 1, 64, 2500 })
            {
                SlidingFilter<float> filter;
                filter.setMode (mode);
                filter.setWindowLength (window);
                // The seed comes from window and block size, so each combination gets its own
                // split. Blocks of 1 cross a boundary at every sample, and blocks up to 2500 can
                // hold a whole 1000 window.
                const auto sizes = randomSplit (numSamples, largestBlock, static_cast<unsigned> (window + largestBlock));
                const auto name = "window " + std::to_string (window) + (mode == Mode::minimum ? " min" : " max") + ", blocks up to " + std::to_string (largestBlock);
                expectEqual (runBlocks (filter, input, sizes), expected, name);
            }
        }
}

TEST (SlidingFilterTest, WindowChangesTakeEffectAtTheNextSample)
{
    const int numSamples = 8000;
    const auto input = randomStream (1, numSamples, 5);
    const auto sizes = randomSplit (numSamples, 300, 9);

    // Shrinking, growing beyond the reserved ring, and back.
    std::mt19937 random (3);
    std::uniform_int_distribution<int> windowChoice (0, 5);
    const std::vector<int> choices { 1, 3, 17, 200, 1000, 2500 };
    std::vector<int> windows, windowAt;
    for (const int size : sizes)
    {
        windows.push_back (choices[static_cast<std::size_t> (windowChoice (random))]);
        // Every sample of a block uses the window set before that block, matching what runBlocks
        // does.
        windowAt.insert (windowAt.end(), static_cast<std::size_t> (size), windows.back());
    }

    for (const auto mode : { Mode::minimum, Mode::maximum })
    {
        SlidingFilter<float> filter;
        filter.setMode (mode);
        filter.prepare (1, 200);
        expectEqual (runBlocks (filter, input, sizes, windows), bruteForce (input, windowAt, mode), "changing windows");
    }
}

TEST (SlidingFilterTest, ResetAndChannelChanges)
{
    const auto first = randomStream (2, 500, 1);
    const auto second = randomStream (3, 500, 2);

    SlidingFilter<float> filter;
    filter.setMode (Mode::minimum);
    filter.setWindowLength (100);
    runBlocks (filter, first, { 500 });
    // Reset drops all history, so the three-channel stream must match a fresh brute force from its
    // first sample.
    filter.reset();
    expectEqual (runBlocks (filter, second, { 123, 377 }), bruteForce (second, std::vector<int> (500, 100), Mode::minimum), "after reset");

    // Going from three channels to two keeps the first two queues.
    Stream continued { { second.channels[0], second.channels[1] } };
    const auto more = randomStream (2, 300, 4);
    for (std::size_t c = 0; c < 2; ++c)
        continued.channels[c].insert (continued.channels[c].end(), more.channels[c].begin(), more.channels[c].end());

    // Only the 300 new samples go in; the two remaining queues still hold the end of second.
    const auto output = runBlocks (filter, more, { 300 });
    for (std::size_t c = 0; c < 2; ++c)
    {
        const auto expected = bruteForce (continued.channels[c], std::vector<int> (800, 100), Mode::minimum);
        // The expected run covers second and more together; its outputs from index 500 on belong
        // to the new block.
        EXPECT_TRUE (std::equal (output.channels[c].begin(), output.channels[c].end(), expected.begin() + 500)) << "channel " << c;
    }
}

// A channel added and a mode change mid-stream, in the middle of a window's worth
// of samples, start from an empty window.
TEST (SlidingFilterTest, AddedChannelsAndModeChangesStartEmpty)
{
    const int window = 100;
    const auto input = randomStream (2, 1000, 7);
    const auto part = [&] (int channel, int start, int end) {
        const auto& samples = input.channels[static_cast<std::size_t> (channel)];
        return std::vector<float> (samples.begin() + start, samples.begin() + end);
    };
    const auto tail = [] (const std::vector<float>& samples, int start) { return std::vector<float> (samples.begin() + start, samples.end()); };

    SlidingFilter<float> filter;
    filter.setMode (Mode::minimum);
    filter.setWindowLength (window);
    // Channel 0 runs alone for 430 samples, so it has a full window of history.
    runBlocks (filter, Stream { { part (0, 0, 430) } }, { 430 });

    const auto added = runBlocks (filter, Stream { { part (0, 430, 700), part (1, 430, 700) } }, randomSplit (270, 80, 1));
    // Channel 0 keeps its history, so its expectation is the full run over samples 0 to 700, cut
    // at 430. Channel 1, added at 430, starts empty and sees only its own samples from 430 on.
    const Stream expectedAdded { { tail (bruteForce (part (0, 0, 700), std::vector<int> (700, window), Mode::minimum), 430),
                                   bruteForce (part (1, 430, 700), std::vector<int> (270, window), Mode::minimum) } };
    expectEqual (added, expectedAdded, "added channel");

    // The switch to maximum discards both queues, so each channel's expectation starts at sample
    // 700.
    filter.setMode (Mode::maximum);
    const Stream rest { { part (0, 700, 1000), part (1, 700, 1000) } };
    expectEqual (runBlocks (filter, rest, randomSplit (300, 80, 2)), bruteForce (rest, std::vector<int> (300, window), Mode::maximum), "after mode change");
}

// Equal values of different sign: the newest one comes out.
TEST (SlidingFilterTest, NewestOfEqualValuesWins)
{
    const std::vector<bool> negative { false, true, false, false, false };

    for (const auto mode : { Mode::minimum, Mode::maximum })
    {
        // far never wins: 1 lies above zero for minimum, and -1 lies below it for maximum.
        const float far = mode == Mode::minimum ? 1.0f : -1.0f;
        SlidingFilter<float> filter;
        filter.setMode (mode);
        filter.setWindowLength (3);
        // Window 3 over 0, -0, 0, far, far, split 2 + 3 so a tie spans the block boundary. Sample
        // 1 sees 0 and -0 and returns -0, sample 2 returns the newer +0, and samples 3 and 4 keep
        // that +0.
        const auto output = runBlocks (filter, Stream { { { 0.0f, -0.0f, 0.0f, far, far } } }, { 2, 3 });
        for (std::size_t t = 0; t < negative.size(); ++t)
            EXPECT_EQ (std::signbit (output.channels[0][t]), negative[t]) << "sample " << t;
    }
}

} // namespace rimo::audio
