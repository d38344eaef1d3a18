/*
 * Delays a processor's output by exactly its block delay. prepare builds one FIFO per bus, restart
 * adopts a delay and re-primes each FIFO with that many silent samples, and align pushes every
 * processed block and then pops one host block. prepare primes with whichever delay was adopted
 * last, so a later restart is what puts a new delay in force.
 */
#include "host/OutputAligner.h"

#include <algorithm>

namespace rimo
{

void OutputAligner::prepare (int numBuses, int numChannels)
{
    // Clearing before resizing means every queue starts empty instead of keeping old contents.
    queues.clear();
    queues.resize (static_cast<std::size_t> (std::max (0, numBuses)));
    prime (numChannels);
}

void OutputAligner::restart (std::int32_t blockDelaySamples, int numChannels)
{
    blockDelay = blockDelaySamples;

    for (auto& queue : queues)
        queue.clear();

    prime (numChannels);
}

audio::Signal<float> OutputAligner::align (std::size_t bus, const audio::Signal<float>& processed, int numSamples)
{
    if (blockDelay > 0)
        return delayed (bus, processed, numSamples);

    if (processed.getNumSamples() >= numSamples)
        return processed;

    return padded (processed, numSamples);
}

audio::Signal<float> OutputAligner::padded (const audio::Signal<float>& block, int numSamples)
{
    // Channels come from the block; samples past its end stay at zero.
    audio::Signal<float> result (block.getNumChannels(), numSamples, 0.0f);
    result.copyFrom (0, block);
    return result;
}

audio::Signal<float> OutputAligner::delayed (std::size_t bus, const audio::Signal<float>& processed, int numSamples)
{
    // A bus without a queue stays silent rather than reading past the list.
    if (bus >= queues.size())
        return {};

    auto& queue = queues[bus];
    queue.push (processed);
    // For example, primed with 256 samples, a 512-sample block makes 768; 512 are read and 256
    // wait for the next block.
    return queue.getNumSamples() >= numSamples ? queue.read (numSamples) : audio::Signal<float>();
}

// One block of silence shared by every queue: pushing shares its storage.
void OutputAligner::prime (int numChannels)
{
    if (blockDelay <= 0)
        return;

    const audio::Signal<float> silence (numChannels, blockDelay, 0.0f);

    for (auto& queue : queues)
        queue.push (silence);
}

} // namespace rimo
