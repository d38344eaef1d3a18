#pragma once

#include "framework/signals/Signal.h"

#include <cstdint>
#include <vector>

namespace rimo::audio
{

/** Running minimum (or maximum) over the last windowLength samples of each
    channel, the current sample included, across block boundaries.

    Time is cut into segments of windowLength samples (van Herk / Gil-Werman): a
    window then covers the tail of the previous segment, whose suffix extremes are
    computed once when it completes, and the head of the current one, whose
    running extreme grows sample by sample. That costs about three branch-free
    comparisons per sample whatever the window. Among equal values the newest one
    is returned, so signed zeros come out as they went in.

    The buffers are fixed per channel, so processing never allocates once the
    window and channel count have been reserved.

    Instantiated for float. Not synchronised: one thread at a time, normally the
    audio thread; the setters are called between blocks. */
template <typename SampleType>
class SlidingFilter
{
public:
    enum class Mode
    {
        maximum = 0,
        minimum = 1
    };

    SlidingFilter() = default;
    virtual ~SlidingFilter() = default;

    /** Reserves the buffers for up to maxChannels channels and windows of up to
        maxWindowLength samples, so later changes within those bounds do not
        allocate. Set-up thread; allocates. */
    void prepare (int maxChannels, int maxWindowLength);

    /** The window in samples (at least 1; smaller values count as 1). A shorter
        window drops older entries at the next sample; a longer one fills up as new
        samples arrive. Between blocks; one pass over the window per channel;
        allocates only beyond the reserved window. */
    void setWindowLength (int newWindowLength);
    int getWindowLength() const noexcept { return windowLength; }

    /** Minimum or maximum. A change empties the windows, which hold the extremes of
        the other kind. Between blocks; no allocation. */
    void setMode (Mode newMode) noexcept;
    Mode getMode() const noexcept { return mode; }

    /** Empties every window, forgets the channel count and restarts the sample index
        at 0. No allocation. */
    void reset() noexcept;

    /** The running extreme of each channel: same channels and samples as the input.
        A changed channel count keeps the windows of the channels that remain; added
        channels start empty. Audio thread; allocates the output, and the
        buffers only beyond the reserved channel count. */
    Signal<SampleType> process (const Signal<SampleType>& input);

private:
    using Buffer = std::vector<SampleType, KitAllocator<SampleType>>;

    void setNumChannels (int newNumChannels);
    void reserve (int channels, int windowSamples);
    void clearChannel (int channel) noexcept;
    void resegment (int newWindowLength) noexcept;
    template <typename Pick>
    void resegmentChannel (int channel, int newWindowLength, Pick pick) noexcept;
    template <typename Pick>
    void processChannel (int channel, const SampleType* in, SampleType* out, int numSamples, Pick pick) noexcept;
    SampleType identity() const noexcept;
    std::size_t offsetOf (int channel) const noexcept;

    int numChannels = 0;
    int windowLength = 1;
    std::int64_t position = 0;
    /** Index of the current segment's first sample; segments are windowLength long. */
    std::int64_t segmentStart = 0;
    Mode mode = Mode::maximum;
    /** Per channel, capacity + 1 entries each: entry i is the extreme of the valid
        samples from segmentStart - windowLength + i up to segmentStart - 1, and entry
        windowLength is the identity. */
    Buffer suffixes;
    /** Per channel, capacity + 1 entries each: the current segment's samples so far. */
    Buffer samples;
    /** Per channel: the extreme of the current segment's samples so far. */
    Buffer running;
    Buffer scratch;
    int reservedChannels = 0;
    int capacity = 0;
};

} // namespace rimo::audio
