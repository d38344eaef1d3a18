#pragma once

#include "framework/signals/Signal.h"

#include <cstdint>
#include <vector>

namespace rimo::audio
{

/** A queue of float signal blocks of any length from which exact sample counts are
    read, peeked at or dropped. Pushing shares the block's storage; samples are
    copied once, when read.

    Not synchronised: the owner serialises access. */
class SignalFifo
{
public:
    /** Queues a block. A block without storage or samples is ignored; a block with
        another channel count than the queued ones empties the queue first. Allocates
        only when more blocks are queued than ever before. */
    void push (const Signal<float>& block);

    /** Removes and returns the next count samples; an empty signal while no channel
        count is set. Samples beyond the queued ones are zero. Allocates. */
    Signal<float> read (int count);

    /** Removes the next destination-size samples into destination. Samples beyond
        the queued ones, and channels beyond the queued blocks' channels, are zero. */
    void readInto (Signal<float>& destination);

    /** Removes count samples without reading them; at least all queued samples
        empties the queue (the channel count stays). */
    void discard (int count);

    /** A copy of the next count samples; the queue does not change. Samples beyond
        the queued ones are zero. Allocates. */
    Signal<float> peek (int count) const;

    /** Samples queued and not yet consumed. */
    std::int64_t getNumSamples() const noexcept { return numSamples; }

    /** Channel count of the queued blocks; -1 while unset. */
    int getNumChannels() const noexcept { return numChannels; }

    /** Empties the queue and unsets the channel count. */
    void clear();

private:
    void dropAll();
    void dropFront();
    void copyFront (Signal<float>& destination, bool consume);

    std::int64_t numSamples = 0;
    // The queued blocks are blocks[first] onwards; the slots before them are
    // reused once the vector is full, so a steady stream allocates nothing.
    std::vector<Signal<float>> blocks;
    std::size_t first = 0;
    int readOffset = 0;
    int numChannels = -1;
};

} // namespace rimo::audio
