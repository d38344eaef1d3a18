#pragma once

#include "framework/signals/Signal.h"

#include <vector>

namespace rimo::test
{

/** Samples channel by channel, for comparing with plain references. */
using Channels = std::vector<std::vector<float>>;

/** Channel c of signal. */
inline std::vector<float> channelOf (const audio::Signal<float>& signal, int c)
{
    return { signal.getReadPointer (c), signal.getReadPointer (c) + signal.getNumSamples() };
}

/** Every channel of signal. */
inline Channels toChannels (const audio::Signal<float>& signal)
{
    Channels channels;
    for (int c = 0; c < signal.getNumChannels(); ++c)
        channels.push_back (channelOf (signal, c));
    return channels;
}

/** Appends each channel of block to the channel of the same index, adding
    channels as needed. */
inline void appendChannels (Channels& channels, const audio::Signal<float>& block)
{
    if (channels.size() < static_cast<std::size_t> (block.getNumChannels()))
        channels.resize (static_cast<std::size_t> (block.getNumChannels()));

    for (int c = 0; c < block.getNumChannels(); ++c)
        channels[static_cast<std::size_t> (c)].insert (channels[static_cast<std::size_t> (c)].end(), block.getReadPointer (c),
                                                       block.getReadPointer (c) + block.getNumSamples());
}

/** count samples from start of every channel, as a signal. */
inline audio::Signal<float> toSignal (const Channels& channels, int start, int count)
{
    audio::Signal<float> signal (static_cast<int> (channels.size()), count);
    for (int c = 0; c < signal.getNumChannels(); ++c)
        for (int j = 0; j < count; ++j)
            signal.getWritePointer (c)[j] = channels[static_cast<std::size_t> (c)][static_cast<std::size_t> (start + j)];
    return signal;
}

/** count samples of signal from start. */
inline audio::Signal<float> sliceOf (const audio::Signal<float>& signal, int start, int count)
{
    audio::Signal<float> block (signal.getNumChannels(), count);
    block.copyFrom (0, signal, start, start + count);
    return block;
}

} // namespace rimo::test
