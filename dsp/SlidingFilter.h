#pragma once

#include "framework/Signal.h"

#include <cstdint>
#include <vector>

namespace rimo::audio
{

/** Running minimum (or maximum) over the last windowLength samples of each
    channel, the current sample included, across block boundaries. One monotonic
    queue per channel gives amortised constant time per sample whatever the window.

    Each queue lives in a fixed ring of windowLength entries (at most that many can
    be in the window), so processing never allocates once the window and channel
    count have been reserved.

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

    /** Reserves the rings for up to maxChannels channels and windows of up to
        maxWindowLength samples, so later changes within those bounds do not
        allocate. Set-up thread; allocates. */
    void prepare (int maxChannels, int maxWindowLength);

    /** The window in samples (at least 1; smaller values count as 1). A shorter
        window drops older entries at the next sample; a longer one fills up as new
        samples arrive. Between blocks; allocates only beyond the reserved window. */
    void setWindowLength (int newWindowLength);
    int getWindowLength() const noexcept { return windowLength; }

    /** Minimum or maximum. A change empties the queues, which hold the extremes of
        the other kind. Between blocks; no allocation. */
    void setMode (Mode newMode) noexcept;
    Mode getMode() const noexcept { return mode; }

    /** Empties every queue, forgets the channel count and restarts the sample index
        at 0. No allocation. */
    void reset() noexcept;

    /** The running extreme of each channel: same channels and samples as the input.
        A changed channel count keeps the queues of the channels that remain; added
        channels start empty. Audio thread; allocates the output, and the rings only
        beyond the reserved channel count. */
    Signal<SampleType> process (const Signal<SampleType>& input);

private:
    struct Entry
    {
        SampleType value {};
        std::int64_t index = 0;
    };

    /** One channel's queue: count entries from ring position front, wrapping. */
    struct Queue
    {
        int front = 0;
        int count = 0;
    };

    void setNumChannels (int newNumChannels);
    void reserve (int channels, int windowSamples);
    template <typename Dominates>
    void processChannel (int channel, const SampleType* in, SampleType* out, int numSamples, Dominates dominates);

    int numChannels = 0;
    int windowLength = 1;
    std::int64_t position = 0;
    Mode mode = Mode::maximum;
    std::vector<Queue> queues;
    /** Channel c's ring is entries [c * capacity, (c + 1) * capacity), for
        reservedChannels channels. */
    std::vector<Entry, KitAllocator<Entry>> entries;
    int reservedChannels = 0;
    int capacity = 0;
};

} // namespace rimo::audio
