/*
 * Tests SignalFifo, which queues multichannel float blocks and hands them back as one contiguous
 * Signal. The counting helper fills blocks with a running sample counter and adds 0.5 times the
 * channel index, so every value read back shows both its position in the stream and its channel.
 * The tests cover reads and discards that span blocks or end exactly on a block, peeks that leave
 * the queue untouched, a channel-count change that restarts the queue, and zero-filling when more
 * is requested than is queued. A final test runs random operations and checks them against a plain
 * deque model.
 */
#include "framework/signals/SignalFifo.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

namespace rimo::audio
{
namespace
{
    // Blocks carry a running sample counter, so every read can be checked against
    // the position in the stream it should come from.
    Signal<float> counting (int channels, int samples, float& next)
    {
        // next is passed by reference so consecutive blocks continue the count. Starting from 0,
        // three 100-sample blocks hold 0 to 299 on channel 0 and those values plus 0.5 on channel
        // 1.
        Signal<float> block (channels, samples);
        for (int i = 0; i < samples; ++i)
        {
            for (int c = 0; c < channels; ++c)
                block.getWritePointer (c)[i] = next + 0.5f * float (c);
            next += 1.0f;
        }
        return block;
    }
} // namespace

TEST (SignalFifoTest, ReadAcrossBlocksLeavesTheRestQueued)
{
    SignalFifo fifo;
    float next = 0;
    for (int b = 0; b < 3; ++b)
        fifo.push (counting (2, 100, next));

    // 250 samples take the first two blocks whole and 50 samples of the third, which leaves its
    // last 50 queued, starting at 250.
    const auto first = fifo.read (250);
    ASSERT_EQ (first.getNumSamples(), 250);
    ASSERT_EQ (first.getNumChannels(), 2);
    for (int i = 0; i < 250; ++i)
        ASSERT_EQ (first.getReadPointer (1)[i], float (i) + 0.5f);

    EXPECT_EQ (fifo.getNumSamples(), 50);
    EXPECT_EQ (fifo.read (50).getReadPointer (0)[0], 250.0f);
    EXPECT_EQ (fifo.getNumSamples(), 0);
}

TEST (SignalFifoTest, ReadingABlockExactlyDropsIt)
{
    SignalFifo fifo;
    float next = 0;
    fifo.push (counting (1, 64, next));
    // Reading exactly one block's length consumes that block, so the next push continues at 64.
    fifo.read (64);
    fifo.push (counting (1, 8, next));
    EXPECT_EQ (fifo.read (8).getReadPointer (0)[0], 64.0f) << "the next read starts at the next block";
}

TEST (SignalFifoTest, DiscardAllKeepsTheChannelCount)
{
    SignalFifo fifo;
    float next = 0;
    fifo.push (counting (2, 10, next));
    // Discarding more than is queued empties the queue but keeps the channel count. A later
    // two-channel push therefore just appends, and the read returns 10, the start of that second
    // block.
    fifo.discard (1000);
    EXPECT_EQ (fifo.getNumSamples(), 0);
    EXPECT_EQ (fifo.getNumChannels(), 2);

    fifo.push (counting (2, 10, next));
    EXPECT_EQ (fifo.getNumSamples(), 10);
    EXPECT_EQ (fifo.read (1).getReadPointer (0)[0], 10.0f);
}

TEST (SignalFifoTest, DiscardWithinAndAcrossBlocks)
{
    SignalFifo fifo;
    float next = 0;
    fifo.push (counting (1, 10, next));
    fifo.push (counting (1, 10, next));
    // Zero and negative counts discard nothing.
    fifo.discard (0);
    fifo.discard (-5);
    EXPECT_EQ (fifo.getNumSamples(), 20);
    // 4 plus 6 drops exactly the first block. The further 3 leave 7 samples, starting at 13.
    fifo.discard (4);
    fifo.discard (6);
    fifo.discard (3);
    EXPECT_EQ (fifo.getNumSamples(), 7);
    EXPECT_EQ (fifo.read (1).getReadPointer (0)[0], 13.0f);
}

TEST (SignalFifoTest, AnotherChannelCountStartsAgain)
{
    SignalFifo fifo;
    float next = 0;
    fifo.push (counting (2, 10, next));
    // A one-channel push after two-channel data drops the queued samples. Only the new 5 remain,
    // and they start at 10.
    fifo.push (counting (1, 5, next));
    EXPECT_EQ (fifo.getNumChannels(), 1);
    EXPECT_EQ (fifo.getNumSamples(), 5);

    const auto block = fifo.read (5);
    EXPECT_EQ (block.getNumChannels(), 1);
    EXPECT_EQ (block.getReadPointer (0)[0], 10.0f);
}

TEST (SignalFifoTest, EmptyInputsChangeNothing)
{
    SignalFifo fifo;
    EXPECT_FALSE (fifo.read (10).hasData()) << "no channel count yet";
    EXPECT_FALSE (fifo.peek (10).hasData());

    fifo.push (Signal<float>());
    fifo.push (Signal<float> (2, 0));
    // -1 means no channel count yet. Neither an empty signal nor a zero-sample signal sets one.
    EXPECT_EQ (fifo.getNumChannels(), -1);
    EXPECT_EQ (fifo.getNumSamples(), 0);
}

TEST (SignalFifoTest, PeekLeavesTheQueue)
{
    SignalFifo fifo;
    float next = 0;
    fifo.push (counting (1, 30, next));
    fifo.push (counting (1, 30, next));
    fifo.discard (5);

    // Peeking copies without consuming. Both peeks start at offset 5, and 55 = 60 − 5 samples stay
    // queued.
    const auto first = fifo.peek (50);
    const auto second = fifo.peek (50);
    EXPECT_EQ (fifo.getNumSamples(), 55);
    for (int i = 0; i < 50; ++i)
    {
        ASSERT_EQ (first.getReadPointer (0)[i], float (5 + i));
        ASSERT_EQ (second.getReadPointer (0)[i], float (5 + i));
    }
}

TEST (SignalFifoTest, ReadingPastTheQueueGivesZerosWithoutReadingOutOfBounds)
{
    struct Case
    {
        const char* name;
        int queued;
        int requested;
        int destinationChannels;
    };
    const std::vector<Case> cases {
        { "more samples than queued", 10, 25, 2 },
        { "nothing queued", 0, 8, 2 },
        { "more channels than queued", 10, 10, 4 },
        { "both", 3, 9, 3 },
    };

    for (const auto& c : cases)
    {
        SignalFifo fifo;
        float next = 1;
        // Pushing and discarding one sample fixes the channel count at 2 even when c.queued is 0,
        // since a zero-sample push would not set it.
        fifo.push (Signal<float> (2, 1, 0.0f));
        fifo.discard (1);
        fifo.push (counting (2, c.queued, next));

        // Filling the destination with -7 makes any sample left unwritten visible, because the
        // expected values are either queue data or 0.
        Signal<float> destination (c.destinationChannels, c.requested, -7.0f);
        const auto peeked = fifo.peek (c.requested);
        fifo.readInto (destination);

        for (int ch = 0; ch < c.destinationChannels; ++ch)
            for (int i = 0; i < c.requested; ++i)
            {
                // In the "both" case, channels 0 and 1 hold 1 to 3 (plus 0.5 on channel 1)
                // followed by six zeros, and channel 2 holds only zeros.
                const bool fromQueue = ch < 2 && i < c.queued;
                const float expected = fromQueue ? float (1 + i) + 0.5f * float (ch) : 0.0f;
                ASSERT_EQ (destination.getReadPointer (ch)[i], expected) << c.name << ", channel " << ch << ", sample " << i;
                // The peeked block only spans the queue's two channels, so only those are
                // compared.
                if (ch < 2)
                {
                    ASSERT_EQ (peeked.getReadPointer (ch)[i], expected) << c.name;
                }
            }

        // readInto consumes everything that was queued, even when the destination asked for more.
        EXPECT_EQ (fifo.getNumSamples(), 0) << c.name;
    }
}

TEST (SignalFifoTest, RandomOperationsMatchAPlainModel)
{
    // A fixed seed makes any failing step reproducible.
    std::mt19937 random (1234);
    auto below = [&] (int n) { return std::uniform_int_distribution<int> (0, n - 1) (random); };

    SignalFifo fifo;
    std::deque<float> model;
    float next = 0;

    for (int step = 0; step < 5000; ++step)
    {
        switch (below (4))
        {
            case 0:
            {
                // A block whose handle was shrunk with setSize: only its logical
                // samples are queued.
                auto block = counting (2, 1 + below (300), next);
                const int keep = 1 + below (block.getNumSamples());
                // next is wound back by the samples that setSize cuts off, so the following block
                // continues right after the last kept value.
                next -= float (block.getNumSamples() - keep);
                block.setSize (2, keep);
                fifo.push (block);
                for (int i = 0; i < keep; ++i)
                    model.push_back (block.getReadPointer (0)[i]);
                break;
            }
            case 1:
            {
                // Reads ask for at most what is queued, so every value read can be checked against
                // the model.
                const int count = below (int (model.size()) + 1);
                const auto block = fifo.read (count);
                for (int i = 0; i < count; ++i)
                {
                    ASSERT_EQ (block.getReadPointer (0)[i], model.front()) << "step " << step;
                    ASSERT_EQ (block.getReadPointer (1)[i], model.front() + 0.5f);
                    model.pop_front();
                }
                break;
            }
            case 2:
            {
                // Discards may go up to 19 past the queue, so the model's erase is clamped to its
                // size.
                const int count = below (int (model.size()) + 20);
                fifo.discard (count);
                model.erase (model.begin(), model.begin() + std::min<std::ptrdiff_t> (count, std::ptrdiff_t (model.size())));
                break;
            }
            default:
            {
                const int count = below (int (model.size()) + 1);
                const auto block = fifo.peek (count);
                for (int i = 0; i < count; ++i)
                    ASSERT_EQ (block.getReadPointer (0)[i], model[std::size_t (i)]) << "step " << step;
            }
        }

        ASSERT_EQ (fifo.getNumSamples(), std::int64_t (model.size())) << "step " << step;
    }
}

} // namespace rimo::audio
