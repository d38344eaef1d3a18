#pragma once

#include "framework/signals/Signal.h"

#include <memory>
#include <vector>

namespace rimo::audio
{

/** Zero-latency convolution of a multichannel stream with one or more
    multichannel impulse responses (input channel c with channel c of each
    response), also for responses of thousands of taps.

    The first taps run through a time-domain direct path for blocks of fewer than
    128 samples, and otherwise through a "head" FFT segment as long as the block
    rounded up to a power of two (kept while later blocks fit it and fill more than
    a quarter of it). The remaining taps run through FFT segments (Partition) whose sizes double
    from 128, computed by overlap-save ahead of time as far as the input allows and
    queued, so the cost per sample grows about logarithmically with the response.

    Not synchronised: one thread at a time. Held through a unique pointer. */
class FirFilter
{
public:
    class Partition;

    FirFilter();
    ~FirFilter();

    FirFilter (const FirFilter&) = delete;
    FirFilter& operator= (const FirFilter&) = delete;

    /** Sets the responses, each channels x taps; all must have the first one's
        channel count (else std::invalid_argument, nothing changed). The segments
        are laid out for the first response's length; a longer response is cut to
        it. The stored input stays while the response count and channel count stay;
        the output from the next block on is the convolution with the new responses.
        Set-up thread (or between blocks); allocates. */
    void setImpulseResponse (const std::vector<Signal<float>>& responses);

    /** The same with one response. */
    void setImpulseResponse (const Signal<float>& response);

    /** One output per response, each channels x numSamples (input): the input
        stream convolved with that response, the first sample included. The input
        has the responses' channel count (else std::invalid_argument, nothing
        changed). Audio thread; allocates the outputs through the kit's recycling
        allocator, and more only when the block size changes. */
    std::vector<Signal<float>> process (const Signal<float>& input);

    /** As process, returning only the first response's output. */
    Signal<float> processFirstResponse (const Signal<float>& input);

    /** Sets the stored input and every computed, not yet output sample to zero.
        No allocation. */
    void reset();

    /** Resets, then stores signal as the input just before the next block, so the
        next block's output continues as if the signal had been played. The signal
        has the responses' channel count (else std::invalid_argument). Audio
        thread; allocates only when signal is longer than any block so far. */
    void prime (const Signal<float>& signal);

    /** Block size of the head segment; -1 while there is none. */
    int getHeadSize() const noexcept { return headSize; }

    /** Taps covered by the direct path or head (the first 128) and the doubling
        segments. */
    int getCoveredLength() const noexcept { return coveredLength; }

    /** Block sizes of the doubling segments, in order of their offsets. */
    const std::vector<int>& getPartitionSizes() const noexcept { return partitionSizes; }

    /** The doubling segments, index 0 first (0 <= index < getPartitionSizes().size()). */
    const Partition& getPartition (int index) const;

private:
    void runSegments (const Signal<float>& input);
    void checkChannels (const Signal<float>& signal) const;
    void writeInput (const Signal<float>& block);
    void resizeInput (int size);
    void computePartitionSizes (int taps);
    void clearPartitions();
    void rebuildPartitions();
    void setBlockSize (int numSamples);
    int headSizeFor (int numSamples) const noexcept;
    void updateActivity();
    void processDirect (int numSamples, std::vector<Signal<float>>& outputs);
    int wrapIndex (int index) const noexcept;
    void copyHistory (int start, Signal<float>& destination) const;
    const float* historyWindow (int channel, int start, int count);

    Signal<float> inputHistory;
    int maxBlockSize = 4096;
    int historySize = 4096;
    int writePosition = 0;
    int blockStart = 0;
    int numChannels = -1;
    std::vector<Signal<float>> impulseResponses;
    std::vector<std::unique_ptr<Partition>> partitions;
    std::unique_ptr<Partition> headPartition;
    std::vector<Signal<float>> partitionOutputs;
    std::vector<Signal<float>> outputs;
    int irChannels = 0;
    int numResponses = 0;
    int lastBlockSize = -1;
    int headSize = -1;
    int coveredLength = 0;
    int directLength = 0;
    std::vector<Signal<float>> directTaps;
    Signal<float> directScratch;
    std::vector<int> partitionSizes;
};

/** Makes the transform plans that filters of responses of up to maxTaps taps fed
    blocks of up to maxBlockSize samples use, so that making or running such a
    filter later (also on the audio thread) plans nothing. Set-up thread; allocates
    and takes the kit's planner lock. */
void prepareFirFilterPlans (int maxTaps, int maxBlockSize);

/** A filter with the given response. Any thread; allocates. */
std::unique_ptr<FirFilter> makeFirFilter (const Signal<float>& impulseResponse);

} // namespace rimo::audio
