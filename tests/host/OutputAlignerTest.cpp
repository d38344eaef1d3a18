/*
 * Tests OutputAligner, which turns whatever a processor returns for each host block into exactly
 * the host's block size, delayed by a fixed block delay. FillingProcessor models a processor that
 * returns only whole chunks and may hold samples back. run pushes a signal through that processor
 * and the aligner block by block. differenceOf compares the result, sample for sample, with
 * delayedBy: the input shifted by the delay, with silence in front. The cases vary chunk and block
 * sizes, restart with a new delay, and cover short output, several buses and a delay too small to
 * fill a block.
 */
#include "host/OutputAligner.h"

#include "tests/support/BlockSizes.h"
#include "tests/support/Channels.h"
#include "tests/support/RandomSignal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace rimo
{
namespace
{
    using audio::Signal;
    using test::Channels;

    constexpr int numChannels = 2;

    /** A processor that works in blocks of its own: it returns only whole chunks
        of chunkSize, and never its last heldBack samples; nothing (no storage)
        while it has none to give. Its block delay is chunkSize - 1 + heldBack. */
    class FillingProcessor
    {
    public:
        FillingProcessor (int chunk, int held)
            : chunkSize (chunk),
              heldBack (held)
        {}

        // The most samples that can go in without coming out: up to chunkSize − 1 waiting for a
        // whole chunk, plus heldBack. Chunks of 64 with nothing held back give 63.
        std::int32_t blockDelay() const { return chunkSize - 1 + heldBack; }

        Signal<float> process (const Signal<float>& block)
        {
            test::appendChannels (pending, block);
            // pending keeps every sample ever pushed, and released counts those already returned,
            // so their difference is what still waits.
            const auto available = static_cast<int> (pending[0].size()) - released;
            // Only whole chunks of what remains after heldBack are released. For example, 150
            // waiting, heldBack 30 and chunks of 48 give max(0, 120) / 48 × 48 = 96.
            const auto count = std::max (0, available - heldBack) / chunkSize * chunkSize;

            if (count == 0)
                return {};

            released += count;
            // Hands out the next count samples after those already released, so output stays in
            // input order.
            return test::toSignal (pending, released - count, count);
        }

    private:
        int chunkSize;
        int heldBack;
        Channels pending;
        int released = 0;
    };

    /** Blocks of blockSize covering total samples, the last cut short. */
    std::vector<int> blocksOf (int blockSize, int total)
    {
        auto sizes = test::equalBlocks (blockSize, total);
        // The total of all sizes is reduced to total by shortening the last block. For blocks of 7
        // over 5000, 715 blocks come to 5005, so the last block drops by 5, to 2.
        sizes.back() -= static_cast<int> (sizes.size()) * blockSize - total;
        return sizes;
    }

    /** Runs input through processor and aligner on bus 0 in blocks of the given
        sizes; the concatenated output. Each block must come back whole. */
    Channels run (OutputAligner& aligner, FillingProcessor& processor, const Signal<float>& input, const std::vector<int>& sizes)
    {
        // One vector per channel, appended block by block. start is where the next slice of input
        // begins.
        Channels output (numChannels);
        int start = 0;

        for (const int size : sizes)
        {
            // The aligner is given the host's block size, not the processor's output length. That
            // output may be empty, or several chunks at once.
            const auto aligned = aligner.align (0, processor.process (test::sliceOf (input, start, size)), size);
            EXPECT_EQ (aligned.getNumChannels(), numChannels) << "block at " << start;
            EXPECT_EQ (aligned.getNumSamples(), size) << "block at " << start;
            test::appendChannels (output, aligned);
            start += size;
        }

        return output;
    }

    /** input delayed by delay samples, silence before it, as long as input. */
    Channels delayedBy (const Signal<float>& input, int delay)
    {
        // Starts as all zeros, so the first delay samples stay silent. The last delay samples of
        // input never appear, which keeps the length equal to the input's.
        Channels expected (numChannels, std::vector<float> (static_cast<std::size_t> (input.getNumSamples()), 0.0f));

        for (int c = 0; c < numChannels; ++c)
            for (int i = delay; i < input.getNumSamples(); ++i)
                expected[static_cast<std::size_t> (c)][static_cast<std::size_t> (i)] = input.getReadPointer (c)[i - delay];

        return expected;
    }

    /** "equal" or where the first sample differs, for readable failures. */
    std::string differenceOf (const Channels& actual, const Channels& expected)
    {
        if (actual.size() != expected.size())
            return std::to_string (actual.size()) + " channels instead of " + std::to_string (expected.size());

        for (std::size_t c = 0; c < expected.size(); ++c)
        {
            if (actual[c].size() != expected[c].size())
                return std::to_string (actual[c].size()) + " samples instead of " + std::to_string (expected[c].size());

            // Both sizes are equal by this point, so mismatch reads expected only as far as
            // actual. Floats are compared exactly, so any changed sample value counts as a
            // difference.
            const auto mismatch = std::mismatch (actual[c].begin(), actual[c].end(), expected[c].begin());

            if (mismatch.first != actual[c].end())
                return "channel " + std::to_string (c) + " differs first at "
                       + std::to_string (mismatch.first - actual[c].begin());
        }

        return "equal";
    }

    // 5000 is not a multiple of 7, 33, 63, 64 or 4096, so those cases end in a short block.
    constexpr int total = 5000;
} // namespace

TEST (OutputAlignerTest, OutputComesExactlyTheBlockDelayLate)
{
    const struct
    {
        const char* name;
        int chunkSize, heldBack;
        // The delays run from 0 (chunks of 1, nothing held) through 63 and 100 to 77 (48 − 1 + 30)
        // and 999. At 999, nine blocks of 100 pass before the first chunk of 1000 comes back.
        std::vector<int> blockSizes;
    } cases[] = {
        { "no delay, blocks of 1", 1, 0, blocksOf (1, total) },
        { "no delay, odd blocks", 1, 0, blocksOf (7, total) },
        { "no delay, large blocks", 1, 0, blocksOf (4096, total) },
        { "chunks of 64, blocks of 1", 64, 0, blocksOf (1, total) },
        { "chunks of 64, odd blocks", 64, 0, blocksOf (63, total) },
        { "chunks of 64, blocks of a chunk", 64, 0, blocksOf (64, total) },
        { "chunks of 64, large blocks", 64, 0, blocksOf (4096, total) },
        { "chunks of 64, random blocks", 64, 0, test::randomSplit (total, 700, 3) },
        { "chunks larger than the blocks", 1000, 0, blocksOf (100, total) },
        { "empty blocks while it fills, blocks of 1", 1, 100, blocksOf (1, total) },
        { "empty blocks while it fills, odd blocks", 1, 100, blocksOf (33, total) },
        { "empty blocks while it fills, large blocks", 1, 100, blocksOf (4096, total) },
        { "both, random blocks", 48, 30, test::randomSplit (total, 300, 4) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FillingProcessor processor (c.chunkSize, c.heldBack);
        const auto input = test::randomSignal (numChannels, total, 1);
        // As a prepare of the host does: the delay first, then the queues.
        OutputAligner aligner;
        aligner.restart (processor.blockDelay(), numChannels);
        aligner.prepare (1, numChannels);

        // The whole run is compared in one go. So a wrong delay, a repeated block and a dropped
        // block all show up as a difference.
        EXPECT_EQ (differenceOf (run (aligner, processor, input, c.blockSizes), delayedBy (input, processor.blockDelay())), "equal");
    }
}

TEST (OutputAlignerTest, ARestartRealignsToTheNewDelayFromTheNextBlock)
{
    const struct
    {
        const char* name;
        // Each block delay is chunk − 1, so the cases go 63 → 127, 127 → 63, 63 → 0 and 0 → 63.
        int firstChunkSize, secondChunkSize;
    } cases[] = {
        { "longer", 64, 128 },
        { "shorter", 128, 64 },
        { "to none", 64, 1 },
        { "from none", 1, 64 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OutputAligner aligner;
        aligner.prepare (1, numChannels);
        FillingProcessor first (c.firstChunkSize, 0);
        aligner.restart (first.blockDelay(), numChannels);
        // This run's output is not checked. Its only job is to leave samples queued at the old
        // delay.
        run (aligner, first, test::randomSignal (numChannels, 1000, 2), blocksOf (100, 1000));

        // The processor starts over with the new delay, as after its reset.
        FillingProcessor second (c.secondChunkSize, 0);
        aligner.restart (second.blockDelay(), numChannels);
        EXPECT_EQ (aligner.getBlockDelay(), second.blockDelay());
        const auto input = test::randomSignal (numChannels, total, 5);

        // Nothing queued before the restart may leak into this output. The output must begin with
        // exactly the new delay's silence.
        EXPECT_EQ (differenceOf (run (aligner, second, input, blocksOf (100, total)), delayedBy (input, second.blockDelay())),
                   "equal");
    }
}

TEST (OutputAlignerTest, WithoutADelayAShortBlockEndsInSilence)
{
    for (const int shortBy : { 1, 17, 64 })
    {
        SCOPED_TRACE (shortBy);
        OutputAligner aligner;
        aligner.prepare (1, numChannels);
        const auto block = test::randomSignal (numChannels, 64, 6);

        // The aligner gets 64 − shortBy samples for a block of 64. It is expected to fill the
        // missing tail with zeros instead of shifting the signal.
        const auto aligned = aligner.align (0, test::sliceOf (block, 0, 64 - shortBy), 64);

        auto expected = test::toChannels (block);
        for (auto& channel : expected)
            std::fill (channel.end() - shortBy, channel.end(), 0.0f);
        EXPECT_EQ (differenceOf (test::toChannels (aligned), expected), "equal");
    }
}

TEST (OutputAlignerTest, EachBusIsAlignedOnItsOwnAndOneBeyondThemIsSilent)
{
    OutputAligner aligner;
    // Two buses share one delay of 63, the block delay of chunks of 64. Each bus has its own
    // processor, and its output is checked on its own.
    aligner.prepare (2, numChannels);
    aligner.restart (63, numChannels);
    FillingProcessor main (64, 0);
    FillingProcessor side (64, 0);
    const auto mainInput = test::randomSignal (numChannels, 1000, 7);
    const auto sideInput = test::randomSignal (numChannels, 1000, 8);
    Channels mainOutput;
    Channels sideOutput;

    for (int start = 0; start < 1000; start += 100)
    {
        test::appendChannels (mainOutput, aligner.align (0, main.process (test::sliceOf (mainInput, start, 100)), 100));
        test::appendChannels (sideOutput, aligner.align (1, side.process (test::sliceOf (sideInput, start, 100)), 100));
        // Only buses 0 and 1 were prepared. Bus 2 gets no data, even when given a full block.
        EXPECT_FALSE (aligner.align (2, test::sliceOf (sideInput, start, 100), 100).hasData()) << start;
    }

    EXPECT_EQ (differenceOf (mainOutput, delayedBy (mainInput, 63)), "equal");
    EXPECT_EQ (differenceOf (sideOutput, delayedBy (sideInput, 63)), "equal");
}

TEST (OutputAlignerTest, AQueueThatCannotFillTheBlockGivesNoSignal)
{
    // The processor needs a delay of 63; with 10 no stale or partial block is read.
    OutputAligner aligner;
    aligner.prepare (1, numChannels);
    aligner.restart (10, numChannels);
    FillingProcessor processor (64, 0);

    // The processor returns nothing for these 32 samples because it waits for 64. The expected
    // result is no data at all, not a block of silence.
    const auto aligned = aligner.align (0, processor.process (test::randomSignal (numChannels, 32, 9)), 32);

    EXPECT_FALSE (aligned.hasData());
}

} // namespace rimo
