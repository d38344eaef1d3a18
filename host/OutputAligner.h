#pragma once

#include "framework/signals/Signal.h"
#include "framework/signals/SignalFifo.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rimo
{

/** Realigns a processor's block delay on each output bus. A processor that works
    in blocks of its own returns fewer samples than it got, or none, while it fills
    one; a queue per bus primed with blockDelay silent samples then always holds a
    whole host block, so the output comes exactly blockDelay samples late. With a
    block delay of 0 blocks pass through, a short one padded with silence.

    Not synchronised: the owner serialises access (prepare on the set-up thread,
    restart and align on the audio thread or while no block runs). */
class OutputAligner
{
public:
    /** One empty queue per bus (negative counts count as 0), each primed for the
        block delay in force with numChannels channels. Set-up thread; allocates. */
    void prepare (int numBuses, int numChannels);

    /** Adopts blockDelaySamples and primes every queue anew: emptied, then that
        many silent samples of numChannels channels when the delay is above 0.
        Allocates the silence through the kit's recycling allocator. */
    void restart (std::int32_t blockDelaySamples, int numChannels);

    /** Queues bus's processed block and returns the next numSamples samples of
        the bus, numSamples late by the block delay; an empty signal while the
        queue holds fewer, and for a bus beyond the prepared ones. Without a block
        delay the block itself, padded with silence to numSamples when shorter.
        Audio thread; allocates through the kit's recycling allocator. */
    audio::Signal<float> align (std::size_t bus, const audio::Signal<float>& processed, int numSamples);

    /** The block delay adopted last, in samples; 0 until restart. */
    std::int32_t getBlockDelay() const noexcept { return blockDelay; }

private:
    static audio::Signal<float> padded (const audio::Signal<float>& block, int numSamples);
    audio::Signal<float> delayed (std::size_t bus, const audio::Signal<float>& processed, int numSamples);
    void prime (int numChannels);

    std::int32_t blockDelay = 0;
    std::vector<audio::SignalFifo> queues;
};

} // namespace rimo
