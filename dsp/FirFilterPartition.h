#pragma once

#include "dsp/FirFilter.h"
#include "dsp/RealFft.h"
#include "framework/signals/SignalFifo.h"

namespace rimo::audio
{

/** One FFT segment of a FirFilter: taps [offset, offset + blockSize) of every
    response, convolved by overlap-save with FFTs of twice the block size. It
    computes whole blocks of output as soon as their input is in the filter's
    history and queues them, so its output never lags the filter's input.

    Owned and driven by its FirFilter, on the filter's thread. */
class FirFilter::Partition
{
public:
    /** A segment of blockSize taps (a power of two) starting at tap segmentOffset.
        Allocates; may take the FFT planner lock for a new size. */
    Partition (int numChannels, int numResponses, int segmentOffset, int blockSize);

    /** Transforms this segment's taps of each response; queued output is dropped,
        so the next block is computed with the new taps. Allocates. */
    void setImpulseResponse (const std::vector<Signal<float>>& responses);

    /** Adds no latency: writes the segment's share of the next numSamples output
        samples of every response into outputs (each channels x numSamples),
        computing as many blocks as the filter's history allows. Allocates the
        queued blocks through the kit's recycling allocator. */
    void process (const FirFilter& filter, std::vector<Signal<float>>& outputs);

    /** The head's process, for a segment at offset 0 and blocks of at most its
        block size: one block whose last input sample is the block's last, of which
        the last numSamples output samples go straight into outputs. No allocation. */
    void processHead (const FirFilter& filter, std::vector<Signal<float>>& outputs);

    /** Drops every queued output sample. No allocation. */
    void reset();

    /** A segment whose activity changes drops its queued output. */
    void setActive (bool shouldBeActive);
    bool isActive() const noexcept { return active; }

    int getBlockSize() const noexcept { return fftSize / 2; }
    int getOffset() const noexcept { return segmentOffset; }

private:
    void computeBlock (const FirFilter& filter, int frameStart, std::vector<Signal<float>>& results, int resultOffset, int count);

    int numResponses = 0;
    int numChannels = 0;
    int fftSize = 0;
    bool active = true;
    Signal<float> inputFrame;
    ComplexSignal spectrum;
    ComplexSignal product;
    Signal<float> outputFrame;
    std::vector<SignalFifo> outputQueues;
    std::vector<ComplexSignal> segmentSpectra;
    std::vector<Signal<float>> blockResults;
    int segmentOffset = 0;
    RealFft fft;
};

} // namespace rimo::audio
