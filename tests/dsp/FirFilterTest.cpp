/*
 * Checks the partitioned FirFilter against a double-precision direct convolution. The cases cover
 * many response lengths and block sequences, several responses at once, the segment and head
 * layout, head reuse as block sizes vary, priming, response changes mid-stream, and refusal of
 * mismatched channel counts. runBlocks feeds slices of one input and copies each response's block
 * output into a zeroed full-length signal at its stream position. expectNear can then compare from
 * any start sample against directConvolution, within a tolerance scaled by the response's norm.
 */
#include "dsp/FirFilter.h"
#include "dsp/FirFilterPartition.h"

#include "tests/support/BlockSizes.h"
#include "tests/support/Channels.h"
#include "tests/support/RandomSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace rimo::audio
{
namespace
{
    using test::equalBlocks;
    using test::randomSignal;

    // Builds a Hann window sampled at (m + 1) / (taps + 1), so no tap is zero, and normalises it
    // to sum 1. A constant input of level L then convolves to L once the history is full. With 3
    // taps the raw weights 0.5, 1, 0.5 become 0.25, 0.5, 0.25.
    Signal<float> hannKernel (int channels, int taps)
    {
        Signal<float> kernel (channels, taps);
        double sum = 0.0;
        for (int m = 0; m < taps; ++m)
            sum += 0.5 - 0.5 * std::cos (6.283185307179586 * (m + 1) / (taps + 1));
        for (int c = 0; c < channels; ++c)
            for (int m = 0; m < taps; ++m)
                kernel.getWritePointer (c)[m] = float ((0.5 - 0.5 * std::cos (6.283185307179586 * (m + 1) / (taps + 1))) / sum);
        return kernel;
    }

    // y[t] = sum over m of h[m] x[t - m], in double, with x zero before the stream.
    std::vector<std::vector<double>> directConvolution (const Signal<float>& input, const Signal<float>& response)
    {
        std::vector<std::vector<double>> output (static_cast<std::size_t> (input.getNumChannels()));
        for (int c = 0; c < input.getNumChannels(); ++c)
        {
            const float* x = input.getReadPointer (c);
            const float* h = response.getReadPointer (c);
            for (int t = 0; t < input.getNumSamples(); ++t)
            {
                double sum = 0.0;
                // The upper bound keeps t - m at or above zero, which treats the input before
                // sample 0 as silence.
                for (int m = 0; m <= std::min (t, response.getNumSamples() - 1); ++m)
                    sum += double (h[m]) * double (x[t - m]);
                output[static_cast<std::size_t> (c)].push_back (sum);
            }
        }
        return output;
    }

    // Single-precision rounding of the transforms grows with the response's L2 norm
    // (about 7e-7 of it in practice); any misplaced sample shows as an error of
    // the order of the signal.
    double toleranceFor (const Signal<float>& response)
    {
        double largest = 0.0;
        for (int c = 0; c < response.getNumChannels(); ++c)
        {
            double energy = 0.0;
            for (int m = 0; m < response.getNumSamples(); ++m)
                energy += double (response.getReadPointer (c)[m]) * double (response.getReadPointer (c)[m]);
            largest = std::max (largest, std::sqrt (energy));
        }
        // A response whose largest channel norm is 10 gets a tolerance of 4e-5 + 1e-7; the small
        // constant covers near-zero responses.
        return 4e-6 * largest + 1e-7;
    }

    // Mixes power-of-two sizes (the head comes and goes) with odd ones, and one
    // block longer than any before (the history grows mid-stream).
    std::vector<int> randomSplit (int total, unsigned seed)
    {
        std::mt19937 random (seed);
        const std::vector<int> sizes { 1, 7, 100, 128, 256, 480, 512, 1024, 2048, 5000 };
        // The range includes sizes.size(), so one draw in eleven takes a free size from 1 to 3000
        // instead of a listed one.
        std::uniform_int_distribution<int> pick (0, static_cast<int> (sizes.size()));
        std::uniform_int_distribution<int> any (1, 3000);
        std::vector<int> split;
        // The last block may overshoot total; runBlocks cuts it to the remaining samples.
        for (int done = 0; done < total; done += split.back())
        {
            const auto choice = static_cast<std::size_t> (pick (random));
            split.push_back (choice < sizes.size() ? sizes[choice] : any (random));
        }
        return split;
    }

    // Runs the stream through the filter in blocks and returns every response's
    // output; blocks past the stream's end are cut short.
    std::vector<Signal<float>> runBlocks (FirFilter& filter, const Signal<float>& input, const std::vector<int>& split, int start = 0)
    {
        std::vector<Signal<float>> outputs;
        for (const int requested : split)
        {
            const int size = std::min (requested, input.getNumSamples() - start);
            if (size <= 0)
                break;

            const auto results = filter.process (test::sliceOf (input, start, size));

            // The output count follows the filter's result count. Each whole signal is allocated
            // once, at full input length and zeroed, so samples before a non-zero start stay 0.
            outputs.resize (results.size());
            for (std::size_t i = 0; i < results.size(); ++i)
            {
                auto& whole = outputs[i];
                if (! whole.hasData())
                    whole = Signal<float> (input.getNumChannels(), input.getNumSamples(), 0.0f);
                EXPECT_EQ (results[i].getNumSamples(), size);
                whole.copyFrom (start, results[i]);
            }
            start += size;
        }
        return outputs;
    }

    void expectNear (const Signal<float>& actual, const std::vector<std::vector<double>>& expected, double tolerance, int from, const std::string& name)
    {
        double worst = 0.0;
        int worstAt = -1;
        for (int c = 0; c < actual.getNumChannels(); ++c)
            for (int t = from; t < actual.getNumSamples(); ++t)
            {
                const double error = std::fabs (double (actual.getReadPointer (c)[t]) - expected[static_cast<std::size_t> (c)][static_cast<std::size_t> (t)]);
                if (error > worst)
                {
                    worst = error;
                    worstAt = t;
                }
            }
        EXPECT_LE (worst, tolerance) << name << ": worst at sample " << worstAt;
    }
} // namespace

TEST (FirFilterTest, EqualsDirectConvolutionForEveryLengthAndBlockSequence)
{
    // Lengths straddle the 128 boundary (128, 129) and run up to 5760, well beyond most block
    // sizes, while 1 and 3 leave almost nothing to partition.
    for (const int taps : { 1, 3, 128, 129, 384, 1440, 5760 })
    {
        const int total = taps + 6000;
        const auto response = randomSignal (2, taps, static_cast<unsigned> (taps));
        const auto input = randomSignal (2, total, 99);
        const auto expected = directConvolution (input, response);
        const double tolerance = toleranceFor (response);

        struct Sequence
        {
            std::string name;
            std::vector<int> split;
        };
        const std::vector<Sequence> sequences {
            { "blocks of 100", equalBlocks (100, total) },
            { "blocks of 480", equalBlocks (480, total) },
            { "blocks of 512", equalBlocks (512, total) },
            { "blocks of 2048", equalBlocks (2048, total) },
            { "random blocks", randomSplit (total, static_cast<unsigned> (taps) + 1) },
        };

        for (const auto& sequence : sequences)
        {
            // A fresh filter for each sequence, since history from the previous sequence would
            // otherwise enter the convolution.
            const auto filter = makeFirFilter (response);
            const auto outputs = runBlocks (*filter, input, sequence.split);
            ASSERT_EQ (outputs.size(), 1u);
            expectNear (outputs[0], expected, tolerance, 0, std::to_string (taps) + " taps, " + sequence.name);
        }
    }
}

TEST (FirFilterTest, ConvolvesWithEachOfSeveralResponses)
{
    const int total = 5000;
    const std::vector<Signal<float>> responses { randomSignal (2, 1440, 1), randomSignal (2, 1440, 2), randomSignal (2, 700, 3) };
    const auto input = randomSignal (2, total, 4);

    FirFilter filter;
    filter.setImpulseResponse (responses);
    const auto outputs = runBlocks (filter, input, randomSplit (total, 5));
    ASSERT_EQ (outputs.size(), 3u);

    for (std::size_t i = 0; i < responses.size(); ++i)
        expectNear (outputs[i], directConvolution (input, responses[i]), toleranceFor (responses[i]), 0, "response " + std::to_string (i));
}

TEST (FirFilterTest, SegmentLayoutFollowsResponseLengthAndBlockSize)
{
    struct Case
    {
        int taps;
        int blockSize;
        std::vector<int> sizes;
        std::vector<int> offsets;
        std::vector<bool> active;
        int headSize;
        int coveredLength;
    };
    // In every row, the first segment starts at offset 128 and each later offset is the previous
    // offset plus its size; e.g. 1024 + 512 = 1536 reaches 1440 taps. A segment is active only
    // when its size is at least the head size, and with no head (-1) every segment is active.
    // Responses of 128 taps or fewer get no segments, and the covered length is 128 even for 100
    // taps.
    const std::vector<Case> cases {
        { 1440, 480, { 128, 256, 512, 512 }, { 128, 256, 512, 1024 }, { false, false, true, true }, 512, 1440 },
        { 1440, 1920, { 128, 256, 512, 512 }, { 128, 256, 512, 1024 }, { false, false, false, false }, 2048, 1440 },
        { 1440, 100, { 128, 256, 512, 512 }, { 128, 256, 512, 1024 }, { true, true, true, true }, -1, 1440 },
        { 1440, 512, { 128, 256, 512, 512 }, { 128, 256, 512, 1024 }, { false, false, true, true }, 512, 1440 },
        { 1440, 2048, { 128, 256, 512, 512 }, { 128, 256, 512, 1024 }, { false, false, false, false }, 2048, 1440 },
        { 1440, 128, { 128, 256, 512, 512 }, { 128, 256, 512, 1024 }, { true, true, true, true }, 128, 1440 },
        { 384, 480, { 128, 256 }, { 128, 256 }, { false, false }, 512, 384 },
        { 384, 100, { 128, 256 }, { 128, 256 }, { true, true }, -1, 384 },
        { 5760, 480, { 128, 256, 512, 1024, 2048, 2048 }, { 128, 256, 512, 1024, 2048, 4096 }, { false, false, true, true, true, true }, 512, 5760 },
        { 5760, 100, { 128, 256, 512, 1024, 2048, 2048 }, { 128, 256, 512, 1024, 2048, 4096 }, std::vector<bool> (6, true), -1, 5760 },
        { 128, 100, {}, {}, {}, -1, 128 },
        { 100, 256, {}, {}, {}, 256, 128 },
    };

    for (const auto& c : cases)
    {
        const auto filter = makeFirFilter (randomSignal (1, c.taps, 1));
        // The layout is read after a single block, so it reflects that block's size.
        filter->process (randomSignal (1, c.blockSize, 2));
        const auto name = std::to_string (c.taps) + " taps, blocks of " + std::to_string (c.blockSize);

        EXPECT_EQ (filter->getPartitionSizes(), c.sizes) << name;
        EXPECT_EQ (filter->getHeadSize(), c.headSize) << name;
        EXPECT_EQ (filter->getCoveredLength(), c.coveredLength) << name;
        for (std::size_t k = 0; k < c.sizes.size(); ++k)
        {
            EXPECT_EQ (filter->getPartition (int (k)).getBlockSize(), c.sizes[k]) << name << ", segment " << k;
            EXPECT_EQ (filter->getPartition (int (k)).getOffset(), c.offsets[k]) << name << ", segment " << k;
            EXPECT_EQ (filter->getPartition (int (k)).isActive(), c.active[k]) << name << ", segment " << k;
        }
    }
}

// Hosts vary the block size; a head that still fits the block is kept, so the
// head is rebuilt only when a block outgrows it or uses a quarter of it or less.
TEST (FirFilterTest, HeadStaysWhileBlocksFitIt)
{
    // Tracing the table: 513 keeps the 2048 head because 513 is above 2048 / 4, while 512 equals a
    // quarter and rebuilds the head at 512. Likewise 128 drops a 512 head to 128, and 600 outgrows
    // 128 and gets 1024. A block of 100 removes the head entirely.
    const struct
    {
        int blockSize;
        int headSize;
    } steps[] {
        { 1920, 2048 },
        { 1000, 2048 },
        { 513, 2048 },
        { 512, 512 },
        { 300, 512 },
        { 129, 512 },
        { 128, 128 },
        { 600, 1024 },
        { 100, -1 },
        { 480, 512 },
    };

    const auto filter = makeFirFilter (randomSignal (1, 1440, 1));
    for (const auto& step : steps)
    {
        filter->process (randomSignal (1, step.blockSize, 2));
        EXPECT_EQ (filter->getHeadSize(), step.headSize) << "after a block of " << step.blockSize;
    }
}

// A primed filter must continue from the primed level at once; on a filter that
// has run, stale computed output must not play out first.
TEST (FirFilterTest, PrimedLevelHoldsFromTheFirstSample)
{
    struct Case
    {
        std::string name;
        int taps;
        int blockSize;
        bool used;
    };
    const std::vector<Case> cases {
        { "fresh, 1440 taps, blocks of 480", 1440, 480, false },
        { "fresh, 1440 taps, blocks of 512", 1440, 512, false },
        { "used, 1440 taps, blocks of 480", 1440, 480, true },
        { "used, 1440 taps, blocks of 512", 1440, 512, true },
        { "used, 1440 taps, blocks of 100", 1440, 100, true },
        { "used, 5760 taps, blocks of 2048", 5760, 2048, true },
        { "used, 3 taps, blocks of 64", 3, 64, true },
    };
    const float level = 0.3f;

    for (const auto& c : cases)
    {
        const auto filter = makeFirFilter (hannKernel (2, c.taps));
        // A used filter first runs a random stream, leaving history and computed output that
        // priming must replace.
        if (c.used)
            runBlocks (*filter, randomSignal (2, 3 * c.taps + 1000, 7), randomSplit (3 * c.taps + 1000, 8));

        // Primes with a constant signal as long as the response, matching the level the blocks
        // below keep feeding.
        filter->prime (Signal<float> (2, c.taps, level));

        // Covers the response twice plus three blocks; e.g. 1440 taps in blocks of 480 gives 2 ×
        // 1440 / 480 + 3 = 9 blocks.
        for (int block = 0; block < 2 * c.taps / c.blockSize + 3; ++block)
        {
            const auto output = filter->processFirstResponse (Signal<float> (2, c.blockSize, level));
            for (int ch = 0; ch < 2; ++ch)
                for (int t = 0; t < c.blockSize; ++t)
                    ASSERT_NEAR (output.getReadPointer (ch)[t], level, 2e-6f) << c.name << ", block " << block << ", sample " << t;
        }
    }
}

// The stored input stays: from the next block on the output is the convolution of
// the whole stream with the new response.
TEST (FirFilterTest, NewResponseAppliesFromTheNextBlock)
{
    struct Case
    {
        std::string name;
        int before;
        int after;
    };
    const std::vector<Case> cases { { "same length", 1440, 1440 }, { "shorter", 5760, 1440 }, { "much shorter", 5760, 100 } };

    for (const auto& c : cases)
    {
        const int total = 11000;
        const int change = 7000;
        const auto input = randomSignal (1, total, 21);
        const auto newResponse = randomSignal (1, c.after, 22);

        FirFilter filter;
        filter.setImpulseResponse (randomSignal (1, c.before, 23));
        runBlocks (filter, input, equalBlocks (500, change));
        filter.setImpulseResponse (newResponse);
        // Continues the same input from change with the new response. Output before change stays
        // zero in the reassembled signal and is not checked.
        const auto outputs = runBlocks (filter, input, randomSplit (total - change, 24), change);

        // The expected output convolves the whole input, including samples before the change, with
        // the new response, so the stored input must have been kept.
        expectNear (outputs[0], directConvolution (input, newResponse), toleranceFor (newResponse), change, c.name);
    }
}

// Another channel or response count drops every segment and the stored input: the
// new stream convolves as if from silence.
TEST (FirFilterTest, ANewChannelOrResponseCountStartsFromSilence)
{
    struct Case
    {
        std::string name;
        std::vector<Signal<float>> before;
        std::vector<Signal<float>> after;
    };
    const std::vector<Case> cases {
        { "two channels to one", { randomSignal (2, 1440, 31) }, { randomSignal (1, 5760, 32) } },
        { "one channel to three", { randomSignal (1, 5760, 33) }, { randomSignal (3, 700, 34) } },
        { "one response to two", { randomSignal (2, 1440, 35) }, { randomSignal (2, 1440, 36), randomSignal (2, 300, 37) } },
    };

    for (const auto& c : cases)
    {
        FirFilter filter;
        filter.setImpulseResponse (c.before);
        runBlocks (filter, randomSignal (c.before.front().getNumChannels(), 6000, 38), equalBlocks (512, 6000));

        filter.setImpulseResponse (c.after);
        const auto input = randomSignal (c.after.front().getNumChannels(), 8000, 39);
        // The new stream restarts at index 0 and the reference assumes silence before it, so any
        // history kept from the earlier 6000 samples would show as an error.
        const auto outputs = runBlocks (filter, input, randomSplit (8000, 40));

        ASSERT_EQ (outputs.size(), c.after.size()) << c.name;
        for (std::size_t i = 0; i < c.after.size(); ++i)
            expectNear (outputs[i], directConvolution (input, c.after[i]), toleranceFor (c.after[i]), 0, c.name);
    }
}

TEST (FirFilterTest, RefusesMismatchedChannelCounts)
{
    const auto filter = makeFirFilter (randomSignal (2, 300, 1));
    // Two-channel filter: each call has the wrong channel count, including responses that disagree
    // with each other.
    EXPECT_THROW (filter->process (randomSignal (1, 64, 2)), std::invalid_argument);
    EXPECT_THROW (filter->prime (randomSignal (3, 64, 2)), std::invalid_argument);
    EXPECT_THROW (filter->setImpulseResponse (std::vector<Signal<float>> { randomSignal (2, 10, 1), randomSignal (1, 10, 1) }), std::invalid_argument);

    // Nothing changed: the stream still convolves from its start.
    const auto input = randomSignal (2, 2000, 3);
    const auto outputs = runBlocks (*filter, input, equalBlocks (256, 2000));
    // The response is rebuilt with the same randomSignal arguments as the filter's. A full-stream
    // match shows the refused calls left both response and history as they were.
    expectNear (outputs[0], directConvolution (input, randomSignal (2, 300, 1)), 1e-4, 0, "after refusals");
}

} // namespace rimo::audio
