#pragma once

#include "framework/signals/Signal.h"
#include "framework/signals/SignalFifo.h"

namespace rimo::audio
{

/** A raised-cosine ramp: numChannels identical channels of numSamples samples,
    value[i] = (start + end) / 2 - (end - start) / 2 * cos (pi * i / numSamples),
    so it begins at start and reaches end one sample after its last. Any thread;
    allocates. */
Signal<float> makeFadeRamp (int numChannels, int numSamples, float start, float end);

/** Delays a multichannel signal by a whole number of samples, block by block.
    A new length rebuilds the held content with a raised-cosine crossfade, so the
    output has no step where the length changes.

    Instantiated for float. Not synchronised: one thread at a time, normally the
    audio thread; the setters are called between blocks. */
template <typename SampleType>
class Delay
{
public:
    Delay() = default;
    virtual ~Delay() = default;

    /** The delay in samples (negative counts as 0); takes effect at the next block.
        Any thread between blocks; no allocation. */
    void setLength (int newLengthSamples) noexcept;
    int getLength() const noexcept { return length; }

    /** Drops the held content: the next block starts with length samples of
        silence. No allocation. */
    void reset();

    /** The input delayed by the length: same channels and samples as the input.
        A block with another channel count than the last one drops the held content
        first. A length change rebuilds the content before the block is added.
        Audio thread; allocates the output (and the crossfade when the length
        changed) through the kit's recycling allocator. */
    Signal<SampleType> process (const Signal<SampleType>& input);

private:
    void fitContentToLength();
    void grow (int heldSamples);
    void shrink (int heldSamples);

    SignalFifo fifo;
    int numChannels = 0;
    int length = 0;
};

} // namespace rimo::audio
