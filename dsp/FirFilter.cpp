#include "dsp/FirFilter.h"

#include "dsp/FirFilterPartition.h"
#include "framework/values/NumericFunctions.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace rimo::audio
{
namespace
{
    // Taps handled by the direct path or the head, and the first doubling segment's size.
    constexpr int firstSegmentSize = 128;
} // namespace

FirFilter::FirFilter() = default;
FirFilter::~FirFilter() = default;

void FirFilter::setImpulseResponse (const Signal<float>& response)
{
    setImpulseResponse (std::vector<Signal<float>> { response });
}

void FirFilter::setImpulseResponse (const std::vector<Signal<float>>& responses)
{
    const int channels = responses.empty() ? 0 : responses.front().getNumChannels();

    for (const auto& response : responses)
        if (response.getNumChannels() != channels)
            throw std::invalid_argument ("FirFilter: every response needs the same channel count");

    impulseResponses = responses;

    if (static_cast<int> (responses.size()) != numResponses || channels != irChannels)
    {
        inputHistory = {};
        writePosition = blockStart = 0;
        numChannels = -1;
        clearPartitions();
        headPartition.reset();
    }

    numResponses = static_cast<int> (responses.size());
    irChannels = channels;
    partitionOutputs.resize (responses.size());

    if (headSize > 0 && headPartition == nullptr)
        headPartition = std::make_unique<Partition> (irChannels, numResponses, 0, headSize);
    if (headPartition != nullptr)
        headPartition->setImpulseResponse (impulseResponses);

    const int taps = responses.empty() ? 0 : responses.front().getNumSamples();
    directLength = std::min (taps, firstSegmentSize);
    directTaps.clear();

    for (const auto& response : responses)
    {
        // Reversed, so each output sample is one dot product over the history.
        Signal<float> reversed (channels, directLength, 0.0f);
        const int available = std::min (response.getNumSamples(), directLength);

        for (int c = 0; c < channels; ++c)
            for (int m = 0; m < available; ++m)
                reversed.getWritePointer (c)[directLength - 1 - m] = response.getReadPointer (c)[m];

        directTaps.push_back (std::move (reversed));
    }

    computePartitionSizes (taps);
    rebuildPartitions();
    updateActivity();
    resizeInput (std::max (headSize, firstSegmentSize) + coveredLength + maxBlockSize);
}

std::vector<Signal<float>> FirFilter::process (const Signal<float>& input)
{
    runSegments (input);
    return { std::make_move_iterator (outputs.begin()), std::make_move_iterator (outputs.end()) };
}

Signal<float> FirFilter::processFirstResponse (const Signal<float>& input)
{
    runSegments (input);
    return outputs.empty() ? Signal<float>() : std::move (outputs.front());
}

void FirFilter::reset()
{
    inputHistory.clear();

    if (headPartition != nullptr)
        headPartition->reset();

    for (auto& partition : partitions)
        partition->reset();
}

// Emptying the segment queues (rather than zeroing them) matters here: their
// blocks were computed from the input before the reset, and would otherwise play
// out ahead of the primed signal.
void FirFilter::prime (const Signal<float>& signal)
{
    checkChannels (signal);
    reset();
    writeInput (signal);
    blockStart = wrapIndex (blockStart + signal.getNumSamples());
}

const FirFilter::Partition& FirFilter::getPartition (int index) const
{
    return *partitions.at (static_cast<std::size_t> (index));
}

//==============================================================================
void FirFilter::runSegments (const Signal<float>& input)
{
    checkChannels (input);
    const int numSamples = input.getNumSamples();
    outputs.resize (static_cast<std::size_t> (numResponses));

    for (auto& output : outputs)
        output = Signal<float> (irChannels, numSamples);

    if (numResponses == 0 || numSamples == 0)
        return;

    const int block = nextPowerOfTwo (numSamples);
    const int required = std::max (block, nextPowerOfTwo (coveredLength)) + std::max (block, firstSegmentSize);
    if (historySize < required)
        resizeInput (required + maxBlockSize);

    writeInput (input);
    setBlockSize (numSamples);

    for (auto& scratch : partitionOutputs)
        scratch.setSize (irChannels, numSamples);

    if (headPartition != nullptr)
        headPartition->processHead (*this, outputs);
    else
        processDirect (numSamples, outputs);

    for (auto& partition : partitions)
    {
        if (! partition->isActive())
            continue;

        partition->process (*this, partitionOutputs);

        for (int i = 0; i < numResponses; ++i)
        {
            auto& output = outputs[static_cast<std::size_t> (i)];
            const auto& share = partitionOutputs[static_cast<std::size_t> (i)];

            for (int c = 0; c < irChannels; ++c)
                kit::add (output.getReadPointer (c), share.getReadPointer (c), output.getWritePointer (c), numSamples);
        }
    }

    blockStart = wrapIndex (blockStart + numSamples);
}

void FirFilter::checkChannels (const Signal<float>& signal) const
{
    if (numResponses > 0 && signal.getNumChannels() != irChannels)
        throw std::invalid_argument ("FirFilter: the input's channel count differs from the response's");
}

void FirFilter::writeInput (const Signal<float>& block)
{
    const int numSamples = block.getNumSamples();

    if (numChannels < 0)
        numChannels = block.getNumChannels();

    if (numSamples > maxBlockSize)
    {
        const int margin = std::max (2 * maxBlockSize, numSamples);
        resizeInput (historySize + margin - maxBlockSize);
        maxBlockSize = margin;
    }

    if (! inputHistory.hasData())
        inputHistory = Signal<float> (numChannels, historySize, 0.0f);

    const int first = std::min (numSamples, historySize - writePosition);
    inputHistory.copyFrom (writePosition, block, 0, first);
    inputHistory.copyFrom (0, block, first, numSamples);
    writePosition = wrapIndex (writePosition + numSamples);
}

// Grows the ring with zeros inserted as its oldest samples, keeping every stored
// sample at the same distance behind the write position. The ring never shrinks:
// shorter positions would reorder the stored input.
void FirFilter::resizeInput (int size)
{
    if (size <= historySize)
        return;

    if (inputHistory.hasData())
    {
        Signal<float> resized (numChannels, size, 0.0f);
        resized.copyFrom (0, inputHistory, 0, writePosition);
        resized.copyFrom (writePosition + size - historySize, inputHistory, writePosition, historySize);
        inputHistory = std::move (resized);
    }

    historySize = size;
}

void FirFilter::computePartitionSizes (int taps)
{
    partitionSizes.clear();
    int covered = firstSegmentSize;
    int size = firstSegmentSize;

    while (covered < taps)
    {
        if (covered + size > taps)
        {
            while (covered + size / 2 > taps)
                size /= 2;

            partitionSizes.push_back (size);
            covered = taps;
            break;
        }

        partitionSizes.push_back (size);
        covered += size;
        size *= 2;
    }

    coveredLength = covered;
}

// A segment of the same size keeps its transforms' set-up; the others are made anew.
void FirFilter::clearPartitions()
{
    partitions.clear();
}

void FirFilter::rebuildPartitions()
{
    partitions.resize (partitionSizes.size());
    int offset = firstSegmentSize;

    for (std::size_t k = 0; k < partitionSizes.size(); ++k)
    {
        auto& partition = partitions[k];

        if (partition == nullptr || partition->getBlockSize() != partitionSizes[k] || partition->getOffset() != offset)
            partition = std::make_unique<Partition> (irChannels, numResponses, offset, partitionSizes[k]);

        partition->setImpulseResponse (impulseResponses);
        offset += partitionSizes[k];
    }
}

void FirFilter::setBlockSize (int numSamples)
{
    if (numSamples == lastBlockSize)
        return;

    lastBlockSize = numSamples;
    const int newHeadSize = headSizeFor (numSamples);

    if (newHeadSize == headSize)
        return;

    headPartition.reset();

    if (newHeadSize > 0)
    {
        headPartition = std::make_unique<Partition> (irChannels, numResponses, 0, newHeadSize);
        headPartition->setImpulseResponse (impulseResponses);
    }

    headSize = newHeadSize;
    updateActivity();
}

// A block that is not a power of two gets the next larger head: one transform
// pair per block instead of the direct path and the small segments. A head serves
// every block up to its size, so one that still fits a block at least a quarter
// of it stays, and block sizes that vary from block to block rebuild nothing.
int FirFilter::headSizeFor (int numSamples) const noexcept
{
    if (numSamples < firstSegmentSize)
        return -1;

    if (headSize >= numSamples && numSamples > headSize / 4)
        return headSize;

    return nextPowerOfTwo (numSamples);
}

// The head covers taps [0, headSize); every segment from there on stays active.
void FirFilter::updateActivity()
{
    for (auto& partition : partitions)
        partition->setActive (partition->getOffset() >= headSize);
}

void FirFilter::processDirect (int numSamples, std::vector<Signal<float>>& destinations)
{
    if (directLength == 0)
    {
        for (auto& destination : destinations)
            destination.clear();
        return;
    }

    for (int c = 0; c < irChannels; ++c)
    {
        const float* window = historyWindow (c, blockStart - directLength + 1, numSamples + directLength - 1);

        for (int i = 0; i < numResponses; ++i)
        {
            kit::slidingDotProduct (window, directTaps[static_cast<std::size_t> (i)].getReadPointer (c), directLength,
                                    destinations[static_cast<std::size_t> (i)].getWritePointer (c), numSamples);
        }
    }
}

int FirFilter::wrapIndex (int index) const noexcept
{
    index %= historySize;
    return index < 0 ? index + historySize : index;
}

// destination's numSamples samples of every channel, from ring index start on.
void FirFilter::copyHistory (int start, Signal<float>& destination) const
{
    const int count = destination.getNumSamples();
    const int from = wrapIndex (start);
    const int first = std::min (count, historySize - from);

    for (int c = 0; c < numChannels; ++c)
    {
        const float* ring = inputHistory.getReadPointer (c);
        float* out = destination.getWritePointer (c);
        kit::copy (ring + from, out, first);
        kit::copy (ring, out + first, count - first);
    }
}

// count samples of one channel from ring index start on, read in place unless
// they wrap around the end of the ring.
const float* FirFilter::historyWindow (int channel, int start, int count)
{
    const int from = wrapIndex (start);
    const float* ring = inputHistory.getReadPointer (channel);

    if (from + count <= historySize)
        return ring + from;

    directScratch.setSize (1, count);
    float* scratch = directScratch.getWritePointer (0);
    const int first = historySize - from;
    kit::copy (ring + from, scratch, first);
    kit::copy (ring, scratch + first, count - first);
    return scratch;
}

// Segments are shorter than half the response rounded up to a power of two, so
// their transforms are at most that long; a head's is twice the block rounded up.
void prepareFirFilterPlans (int maxTaps, int maxBlockSize)
{
    kit::RealFft::preparePlans (std::max (nextPowerOfTwo (maxTaps), 2 * nextPowerOfTwo (maxBlockSize)));
}

std::unique_ptr<FirFilter> makeFirFilter (const Signal<float>& impulseResponse)
{
    auto filter = std::make_unique<FirFilter>();
    filter->setImpulseResponse (impulseResponse);
    return filter;
}

} // namespace rimo::audio
