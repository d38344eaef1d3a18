#include "dsp/SlidingFilter.h"

#include <algorithm>

namespace rimo::audio
{

template <typename SampleType>
void SlidingFilter<SampleType>::prepare (int maxChannels, int maxWindowLength)
{
    reserve (maxChannels, maxWindowLength);
}

template <typename SampleType>
void SlidingFilter<SampleType>::setWindowLength (int newWindowLength)
{
    windowLength = std::max (newWindowLength, 1);
    reserve (numChannels, windowLength);
}

template <typename SampleType>
void SlidingFilter<SampleType>::setMode (Mode newMode) noexcept
{
    if (newMode == mode)
        return;

    mode = newMode;
    std::fill (queues.begin(), queues.end(), Queue {});
}

template <typename SampleType>
void SlidingFilter<SampleType>::reset() noexcept
{
    numChannels = 0;
    position = 0;
    queues.clear();
}

template <typename SampleType>
Signal<SampleType> SlidingFilter<SampleType>::process (const Signal<SampleType>& input)
{
    const int numSamples = input.getNumSamples();
    setNumChannels (input.getNumChannels());
    Signal<SampleType> output (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
    {
        const auto* in = input.getReadPointer (c);
        auto* out = output.getWritePointer (c);

        if (mode == Mode::minimum)
            processChannel (c, in, out, numSamples, [] (SampleType newer, SampleType older) { return older >= newer; });
        else
            processChannel (c, in, out, numSamples, [] (SampleType newer, SampleType older) { return newer >= older; });
    }

    position += numSamples;
    return output;
}

template <typename SampleType>
void SlidingFilter<SampleType>::setNumChannels (int newNumChannels)
{
    if (newNumChannels == numChannels)
        return;

    reserve (newNumChannels, windowLength);
    queues.resize (static_cast<std::size_t> (newNumChannels));
    numChannels = newNumChannels;
}

// Grows the rings to at least the given bounds, moving every queue's entries, in
// order, to the front of its new ring. Never shrinks them.
template <typename SampleType>
void SlidingFilter<SampleType>::reserve (int channels, int windowSamples)
{
    const int newChannels = std::max (channels, reservedChannels);
    const int newCapacity = std::max (windowSamples, capacity);

    if (newChannels == reservedChannels && newCapacity == capacity)
        return;

    std::vector<Entry, KitAllocator<Entry>> resized (static_cast<std::size_t> (newChannels) * static_cast<std::size_t> (newCapacity));

    for (std::size_t c = 0; c < queues.size(); ++c)
    {
        auto& queue = queues[c];
        for (int k = 0; k < queue.count; ++k)
            resized[c * static_cast<std::size_t> (newCapacity) + static_cast<std::size_t> (k)]
                = entries[c * static_cast<std::size_t> (capacity) + static_cast<std::size_t> ((queue.front + k) % capacity)];
        queue.front = 0;
    }

    entries = std::move (resized);
    reservedChannels = newChannels;
    capacity = newCapacity;
}

// The queue never holds more than windowLength entries: the expired front is
// dropped before the new sample goes in, and every entry has its own index
// within the window. So the ring cannot overflow, whatever the values (NaN too).
template <typename SampleType>
template <typename Dominates>
void SlidingFilter<SampleType>::processChannel (int channel, const SampleType* in, SampleType* out, int numSamples, Dominates dominates)
{
    Entry* ring = entries.data() + static_cast<std::size_t> (channel) * static_cast<std::size_t> (capacity);
    const int ringSize = capacity;
    auto queue = queues[static_cast<std::size_t> (channel)];
    const auto window = static_cast<std::int64_t> (windowLength);

    for (int j = 0; j < numSamples; ++j)
    {
        const auto index = position + j;
        const auto x = in[j];

        while (queue.count > 0 && ring[queue.front].index <= index - window)
        {
            queue.front = queue.front + 1 == ringSize ? 0 : queue.front + 1;
            --queue.count;
        }

        while (queue.count > 0)
        {
            int back = queue.front + queue.count - 1;
            back = back >= ringSize ? back - ringSize : back;

            if (! dominates (x, ring[back].value))
                break;

            --queue.count;
        }

        int slot = queue.front + queue.count;
        slot = slot >= ringSize ? slot - ringSize : slot;
        ring[slot] = { x, index };
        ++queue.count;

        out[j] = ring[queue.front].value;
    }

    queues[static_cast<std::size_t> (channel)] = queue;
}

template class SlidingFilter<float>;

} // namespace rimo::audio
