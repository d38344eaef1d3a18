#include "dsp/FirFilterPartition.h"

#include <algorithm>
#include <utility>

namespace rimo::audio
{

FirFilter::Partition::Partition (int channels, int responses, int offset, int blockSize)
    : numResponses (responses),
      numChannels (channels),
      fftSize (2 * blockSize),
      inputFrame (channels, 2 * blockSize),
      spectrum (channels, blockSize + 1),
      product (channels, blockSize + 1),
      outputFrame (channels, 2 * blockSize),
      outputQueues (static_cast<std::size_t> (responses)),
      segmentSpectra (static_cast<std::size_t> (responses)),
      blockResults (static_cast<std::size_t> (responses)),
      segmentOffset (offset)
{
    fft.initialise (fftSize);
}

void FirFilter::Partition::setImpulseResponse (const std::vector<Signal<float>>& responses)
{
    const int blockSize = getBlockSize();
    Signal<float> frame (numChannels, fftSize);

    for (int i = 0; i < numResponses; ++i)
    {
        const auto& response = responses[static_cast<std::size_t> (i)];
        const int taps = std::clamp (response.getNumSamples() - segmentOffset, 0, blockSize);

        frame.clear();
        if (taps > 0)
            frame.copyFrom (0, response, segmentOffset, segmentOffset + taps);

        auto& segmentSpectrum = segmentSpectra[static_cast<std::size_t> (i)];
        segmentSpectrum = ComplexSignal (numChannels, blockSize + 1);
        fft.forward (frame, segmentSpectrum);
    }

    reset();
}

// The queue holds output from the block start on; the next block to compute
// starts where it ends. Each block needs input up to its own last sample minus
// the segment offset, so blocks are computed while that input is already in the
// history, and for offset >= blockSize the queue always covers the request.
void FirFilter::Partition::process (const FirFilter& filter, std::vector<Signal<float>>& outputs)
{
    const int numSamples = outputs.front().getNumSamples();
    const int blockSize = getBlockSize();
    const auto queued = static_cast<int> (outputQueues.front().getNumSamples());
    const int lag = segmentOffset + blockSize - queued;
    const int numBlocks = (numSamples + lag) / blockSize - 1;

    if (numBlocks >= 1)
    {
        for (auto& result : blockResults)
            result = Signal<float> (numChannels, numBlocks * blockSize);

        for (int b = 0; b < numBlocks; ++b)
            computeBlock (filter, filter.blockStart + b * blockSize - lag, blockResults, b * blockSize, blockSize);

        for (int i = 0; i < numResponses; ++i)
            outputQueues[static_cast<std::size_t> (i)].push (std::exchange (blockResults[static_cast<std::size_t> (i)], {}));
    }

    for (int i = 0; i < numResponses; ++i)
        outputQueues[static_cast<std::size_t> (i)].readInto (outputs[static_cast<std::size_t> (i)]);
}

// A frame of 2B samples ending with the block's last: its last numSamples output
// samples (numSamples <= B) are the block's output.
void FirFilter::Partition::processHead (const FirFilter& filter, std::vector<Signal<float>>& outputs)
{
    const int numSamples = outputs.front().getNumSamples();
    computeBlock (filter, filter.blockStart + numSamples - fftSize, outputs, 0, numSamples);
}

// Overlap-save: of the circular convolution of 2B input samples with B taps, the
// last B samples are the linear convolution; the last count of them go to the
// results. They are scaled by 1 / 2B on the way out, since the inverse transform
// is unscaled.
void FirFilter::Partition::computeBlock (const FirFilter& filter, int frameStart, std::vector<Signal<float>>& results, int resultOffset, int count)
{
    const int blockSize = getBlockSize();
    const float scale = 1.0f / static_cast<float> (fftSize);

    filter.copyHistory (frameStart, inputFrame);
    fft.forward (inputFrame, spectrum);

    for (int i = 0; i < numResponses; ++i)
    {
        const auto& segmentSpectrum = segmentSpectra[static_cast<std::size_t> (i)];
        auto& result = results[static_cast<std::size_t> (i)];

        for (int c = 0; c < numChannels; ++c)
            kit::multiply (spectrum.getReadPointer (c), segmentSpectrum.getReadPointer (c), product.getWritePointer (c), blockSize + 1);

        fft.inverse (product, outputFrame);

        for (int c = 0; c < numChannels; ++c)
            kit::multiply (outputFrame.getReadPointer (c) + fftSize - count, scale, result.getWritePointer (c) + resultOffset, count);
    }
}

void FirFilter::Partition::reset()
{
    for (auto& queue : outputQueues)
        queue.clear();
}

void FirFilter::Partition::setActive (bool shouldBeActive)
{
    if (shouldBeActive == active)
        return;

    active = shouldBeActive;
    reset();
}

} // namespace rimo::audio
