/*
 * Keeps pushed blocks in a vector whose live part starts at index first, with readOffset samples
 * of the front block already used and numSamples counting what is left. Reading and peeking both
 * go through copyFront. It walks the live blocks using local copies of first and readOffset, and
 * changes state afterwards only when consuming. discard walks the same way without copying. A
 * change of channel count on push, or clear, resets everything through dropAll.
 */
#include "framework/signals/SignalFifo.h"

#include <algorithm>

namespace rimo::audio
{

void SignalFifo::push (const Signal<float>& block)
{
    if (! block.hasData() || block.getNumSamples() == 0)
        return;

    if (numChannels != block.getNumChannels())
    {
        dropAll();
        numChannels = block.getNumChannels();
    }

    // Slots before first are dead; moving the live blocks down only when the vector is full lets
    // push_back reuse that capacity instead of growing it.
    if (blocks.size() == blocks.capacity() && first > 0)
    {
        blocks.erase (blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t> (first));
        first = 0;
    }

    blocks.push_back (block);
    numSamples += block.getNumSamples();
}

Signal<float> SignalFifo::read (int count)
{
    if (numChannels <= 0)
        return {};

    Signal<float> result (numChannels, std::max (count, 0));
    readInto (result);
    return result;
}

void SignalFifo::readInto (Signal<float>& destination)
{
    copyFront (destination, true);
}

Signal<float> SignalFifo::peek (int count) const
{
    if (numChannels <= 0)
        return {};

    Signal<float> result (numChannels, std::max (count, 0));
    // copyFront with consume false only reads members, so casting away const here leaves the queue
    // as it was.
    const_cast<SignalFifo*> (this)->copyFront (result, false);
    return result;
}

void SignalFifo::discard (int count)
{
    if (count <= 0)
        return;

    // Handling a count that reaches the total here means the loop below always has a front block
    // to look at.
    if (count >= numSamples)
    {
        dropAll();
        return;
    }

    numSamples -= count;

    while (count > 0)
    {
        const int available = blocks[first].getNumSamples() - readOffset;

        if (count < available)
        {
            readOffset += count;
            return;
        }

        count -= available;
        dropFront();
        readOffset = 0;
    }
}

void SignalFifo::clear()
{
    dropAll();
    numChannels = -1;
}

void SignalFifo::dropAll()
{
    blocks.clear();
    first = 0;
    numSamples = 0;
    readOffset = 0;
}

void SignalFifo::dropFront()
{
    blocks[first] = {};

    // Once the last live block is gone the vector is emptied and first returns to 0, so the dead
    // slots are not kept.
    if (++first == blocks.size())
    {
        blocks.clear();
        first = 0;
    }
}

// Walks the blocks from the front, copying into destination; when consuming, the
// walked samples leave the queue. What the queue cannot supply (samples past its
// end, channels beyond its channel count) is left as zeros.
void SignalFifo::copyFront (Signal<float>& destination, bool consume)
{
    const int wanted = destination.getNumSamples();
    const int channelsToCopy = std::min (destination.getNumChannels(), std::max (numChannels, 0));
    int written = 0;
    int offset = readOffset;
    std::size_t blockIndex = first;

    while (written < wanted && blockIndex < blocks.size())
    {
        const auto& block = blocks[blockIndex];
        const int available = block.getNumSamples() - offset;
        const int take = std::min (wanted - written, available);

        for (int c = 0; c < channelsToCopy; ++c)
            kit::copy (block.getReadPointer (c) + offset, destination.getWritePointer (c) + written, take);

        written += take;
        offset += take;

        // Example: reading 10 samples from offset 60 of a 64-sample block takes 4 here, moves to
        // the next block at offset 0 and takes the other 6 there.
        if (offset == block.getNumSamples())
        {
            ++blockIndex;
            offset = 0;
        }
    }

    for (int c = 0; c < destination.getNumChannels(); ++c)
    {
        const int copied = c < channelsToCopy ? written : 0;
        kit::fill (0.0f, destination.getWritePointer (c) + copied, wanted - copied);
    }

    if (consume)
    {
        for (auto consumed = blockIndex - first; consumed > 0; --consumed)
            dropFront();
        readOffset = offset;
        numSamples -= written;
    }
}

} // namespace rimo::audio
