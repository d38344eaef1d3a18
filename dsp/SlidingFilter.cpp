#include "dsp/SlidingFilter.h"

#include <algorithm>
#include <limits>

namespace rimo::audio
{
namespace
{
    // The newer value wins ties, as a queue that drops equal older entries would.
    // Written with the older value first so it compiles to one minss or maxss.
    template <typename SampleType>
    struct PickMinimum
    {
        SampleType operator() (SampleType newer, SampleType older) const noexcept { return older < newer ? older : newer; }
    };

    template <typename SampleType>
    struct PickMaximum
    {
        SampleType operator() (SampleType newer, SampleType older) const noexcept { return older > newer ? older : newer; }
    };

    // The window of the sample at segment offset k is the previous segment from
    // offset k + 1 on (olderSuffixes starts there), then this segment up to k.
    template <typename SampleType, typename Pick>
    SampleType extendSegment (const SampleType* in, SampleType* out, int numSamples, const SampleType* olderSuffixes, SampleType* segment,
                              SampleType extreme, Pick pick) noexcept
    {
        for (int j = 0; j < numSamples; ++j)
        {
            segment[j] = in[j];
            extreme = pick (in[j], extreme);
            out[j] = extreme;
        }

        for (int j = 0; j < numSamples; ++j)
            out[j] = pick (out[j], olderSuffixes[j]);

        return extreme;
    }

    // A finished segment becomes its suffix extremes, in place, closed by the identity.
    template <typename SampleType, typename Pick>
    void toSuffixExtremes (SampleType* segment, int length, SampleType identity, Pick pick) noexcept
    {
        auto extreme = identity;
        segment[length] = extreme;

        for (int i = length - 1; i >= 0; --i)
        {
            extreme = pick (extreme, segment[i]);
            segment[i] = extreme;
        }
    }
} // namespace

template <typename SampleType>
void SlidingFilter<SampleType>::prepare (int maxChannels, int maxWindowLength)
{
    reserve (maxChannels, maxWindowLength);
}

template <typename SampleType>
void SlidingFilter<SampleType>::setWindowLength (int newWindowLength)
{
    newWindowLength = std::max (newWindowLength, 1);
    if (newWindowLength == windowLength)
        return;

    reserve (numChannels, newWindowLength);
    resegment (newWindowLength);
}

template <typename SampleType>
void SlidingFilter<SampleType>::setMode (Mode newMode) noexcept
{
    if (newMode == mode)
        return;

    mode = newMode;
    segmentStart = position;
    for (int c = 0; c < numChannels; ++c)
        clearChannel (c);
}

template <typename SampleType>
void SlidingFilter<SampleType>::reset() noexcept
{
    numChannels = 0;
    position = 0;
    segmentStart = 0;
}

template <typename SampleType>
Signal<SampleType> SlidingFilter<SampleType>::process (const Signal<SampleType>& input)
{
    const int numSamples = input.getNumSamples();
    setNumChannels (input.getNumChannels());
    Signal<SampleType> output (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
    {
        if (mode == Mode::minimum)
            processChannel (c, input.getReadPointer (c), output.getWritePointer (c), numSamples, PickMinimum<SampleType> {});
        else
            processChannel (c, input.getReadPointer (c), output.getWritePointer (c), numSamples, PickMaximum<SampleType> {});
    }

    // Each channel swapped its buffers at every finished segment.
    const auto completed = (position - segmentStart + numSamples) / windowLength;
    if (completed % 2 != 0)
        suffixes.swap (samples);

    segmentStart += completed * windowLength;
    position += numSamples;
    return output;
}

template <typename SampleType>
void SlidingFilter<SampleType>::setNumChannels (int newNumChannels)
{
    if (newNumChannels == numChannels)
        return;

    reserve (newNumChannels, windowLength);
    for (int c = numChannels; c < newNumChannels; ++c)
        clearChannel (c);
    numChannels = newNumChannels;
}

// Grows the buffers to at least the given bounds, keeping every channel's entries
// at the same places. Never shrinks them.
template <typename SampleType>
void SlidingFilter<SampleType>::reserve (int channels, int windowSamples)
{
    const int newChannels = std::max (channels, reservedChannels);
    const int newCapacity = std::max (windowSamples, capacity);

    if (newChannels == reservedChannels && newCapacity == capacity)
        return;

    const auto oldStride = static_cast<std::size_t> (capacity) + 1;
    const auto newStride = static_cast<std::size_t> (newCapacity) + 1;
    const auto newSize = static_cast<std::size_t> (newChannels) * newStride;
    Buffer newSuffixes (newSize), newSamples (newSize);

    for (std::size_t c = 0; c < static_cast<std::size_t> (reservedChannels); ++c)
    {
        std::copy_n (suffixes.begin() + static_cast<std::ptrdiff_t> (c * oldStride), oldStride, newSuffixes.begin() + static_cast<std::ptrdiff_t> (c * newStride));
        std::copy_n (samples.begin() + static_cast<std::ptrdiff_t> (c * oldStride), oldStride, newSamples.begin() + static_cast<std::ptrdiff_t> (c * newStride));
    }

    suffixes = std::move (newSuffixes);
    samples = std::move (newSamples);
    running.resize (static_cast<std::size_t> (newChannels));
    scratch.resize (newStride);
    reservedChannels = newChannels;
    capacity = newCapacity;
}

// A channel with nothing in its window: the identity everywhere, also for the
// current segment's earlier samples, so completing the segment stays uniform.
template <typename SampleType>
void SlidingFilter<SampleType>::clearChannel (int channel) noexcept
{
    const auto filled = static_cast<std::size_t> (position - segmentStart);
    std::fill_n (suffixes.begin() + static_cast<std::ptrdiff_t> (offsetOf (channel)), static_cast<std::size_t> (windowLength) + 1, identity());
    std::fill_n (samples.begin() + static_cast<std::ptrdiff_t> (offsetOf (channel)), filled, identity());
    running[static_cast<std::size_t> (channel)] = identity();
}

// Starts a new segment at the next sample, with the new window's suffix extremes
// taken from what the old segments hold.
template <typename SampleType>
void SlidingFilter<SampleType>::resegment (int newWindowLength) noexcept
{
    for (int c = 0; c < numChannels; ++c)
    {
        if (mode == Mode::minimum)
            resegmentChannel (c, newWindowLength, PickMinimum<SampleType> {});
        else
            resegmentChannel (c, newWindowLength, PickMaximum<SampleType> {});
    }

    windowLength = newWindowLength;
    segmentStart = position;
}

// Samples the old window had already dropped stay dropped: a longer window fills
// up with new samples only.
template <typename SampleType>
template <typename Pick>
void SlidingFilter<SampleType>::resegmentChannel (int channel, int newWindowLength, Pick pick) noexcept
{
    const SampleType* oldSuffixes = suffixes.data() + offsetOf (channel);
    const SampleType* segment = samples.data() + offsetOf (channel);
    const auto segmentExtreme = running[static_cast<std::size_t> (channel)];
    const auto oldestKept = position - windowLength;
    const auto previousStart = segmentStart - windowLength;

    auto extreme = identity();
    scratch[static_cast<std::size_t> (newWindowLength)] = extreme;

    for (int i = newWindowLength - 1; i >= 0; --i)
    {
        const auto index = position - newWindowLength + i;

        if (index >= segmentStart)
            extreme = pick (extreme, segment[index - segmentStart]);
        else if (index >= oldestKept)
            extreme = pick (segmentExtreme, oldSuffixes[index - previousStart]);

        scratch[static_cast<std::size_t> (i)] = extreme;
    }

    std::copy_n (scratch.begin(), newWindowLength + 1, suffixes.begin() + static_cast<std::ptrdiff_t> (offsetOf (channel)));
    running[static_cast<std::size_t> (channel)] = identity();
}

// Segments end at the same samples in every channel, so each channel can run
// through the whole block on its own.
template <typename SampleType>
template <typename Pick>
void SlidingFilter<SampleType>::processChannel (int channel, const SampleType* in, SampleType* out, int numSamples, Pick pick) noexcept
{
    SampleType* older = suffixes.data() + offsetOf (channel);
    SampleType* segment = samples.data() + offsetOf (channel);
    auto extreme = running[static_cast<std::size_t> (channel)];
    auto filled = static_cast<int> (position - segmentStart);

    for (int done = 0; done < numSamples;)
    {
        const int run = std::min (numSamples - done, windowLength - filled);
        extreme = extendSegment (in + done, out + done, run, older + filled + 1, segment + filled, extreme, pick);
        done += run;
        filled += run;

        if (filled == windowLength)
        {
            toSuffixExtremes (segment, windowLength, identity(), pick);
            std::swap (older, segment);
            extreme = identity();
            filled = 0;
        }
    }

    running[static_cast<std::size_t> (channel)] = extreme;
}

template <typename SampleType>
SampleType SlidingFilter<SampleType>::identity() const noexcept
{
    const auto infinity = std::numeric_limits<SampleType>::infinity();
    return mode == Mode::minimum ? infinity : -infinity;
}

template <typename SampleType>
std::size_t SlidingFilter<SampleType>::offsetOf (int channel) const noexcept
{
    return static_cast<std::size_t> (channel) * (static_cast<std::size_t> (capacity) + 1);
}

template class SlidingFilter<float>;

} // namespace rimo::audio
