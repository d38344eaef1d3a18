#pragma once

// Drives a processor the way the host bridge does: formats set and the processor
// reset when prepared, an output queue primed with the block delay, and, whenever
// the block delay changes between blocks, the queue emptied, the processor reset
// and the queue primed again. Each block returns exactly as many samples as went in.

#include "framework/processor/BaseAudioProcessor.h"
#include "framework/signals/SignalFifo.h"
#include "tests/support/Channels.h"
#include "tests/support/SignalFormats.h"

#include <algorithm>
#include <vector>

namespace rimo::test
{

class HostSimulator
{
public:
    /** Prepares processor for numChannels at sampleRate; formatsAccepted tells
        whether it took them. */
    HostSimulator (audio::BaseAudioProcessor& processorToDrive, int numChannels, double sampleRate)
        : processor (processorToDrive),
          channels (numChannels)
    {
        const auto format = makeFormat (numChannels, sampleRate);
        formatsAccepted = processor.setSignalFormats (format, format);
        processor.reset();
        blockDelay = processor.getLatencyInfo().blockDelay;
        prime();
    }

    /** One host block. */
    audio::Signal<float> process (const audio::Signal<float>& block, bool bypass = false)
    {
        const int blockDelayNow = processor.getLatencyInfo().blockDelay;

        if (blockDelayNow != blockDelay)
        {
            blockDelay = blockDelayNow;
            queue.clear();
            processor.reset();
            prime();
            ++restarts;
        }

        const auto output = processor.processSignal (block, bypass);

        // Without a queue a short result leaves the rest of the host block silent.
        if (blockDelay == 0)
        {
            underflowed = underflowed || output.getNumSamples() < block.getNumSamples();
            audio::Signal<float> padded (block.getNumChannels(), block.getNumSamples(), 0.0f);
            const int available = std::min (output.getNumSamples(), block.getNumSamples());
            if (output.getNumChannels() >= block.getNumChannels() && available > 0)
                padded.copyFrom (0, output, 0, available);
            return padded;
        }

        queue.push (output);
        underflowed = underflowed || queue.getNumSamples() < block.getNumSamples();
        return queue.read (block.getNumSamples());
    }

    /** The whole input in blocks of the given sizes, taken in turn; the outputs of
        every block, channel by channel. beforeBlock (block index) runs before each
        block. */
    template <typename BeforeBlock>
    std::vector<std::vector<float>> run (const audio::Signal<float>& input, const std::vector<int>& blockSizes, bool bypass,
                                         BeforeBlock beforeBlock)
    {
        std::vector<std::vector<float>> output (static_cast<std::size_t> (input.getNumChannels()));
        int start = 0;

        for (std::size_t b = 0; start < input.getNumSamples(); ++b)
        {
            beforeBlock (static_cast<int> (b));
            const int count = std::min (blockSizes[b % blockSizes.size()], input.getNumSamples() - start);
            appendChannels (output, process (sliceOf (input, start, count), bypass));
            start += count;
        }

        return output;
    }

    std::vector<std::vector<float>> run (const audio::Signal<float>& input, const std::vector<int>& blockSizes, bool bypass = false)
    {
        return run (input, blockSizes, bypass, [] (int) {});
    }

    /** What the host is told: block delay plus latency. */
    int getReportedLatency() const
    {
        const auto info = processor.getLatencyInfo();
        return info.blockDelay + info.latency;
    }

    bool formatsAccepted = false;
    /** True once a block came back short (the queue ran dry). */
    bool underflowed = false;
    /** Times the block delay changed between blocks. */
    int restarts = 0;

private:
    void prime()
    {
        if (blockDelay > 0)
            queue.push (audio::Signal<float> (channels, blockDelay, 0.0f));
    }

    audio::BaseAudioProcessor& processor;
    int channels = 0;
    int blockDelay = 0;
    audio::SignalFifo queue;
};

} // namespace rimo::test
