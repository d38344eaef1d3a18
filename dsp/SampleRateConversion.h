#pragma once

#include "framework/processor/BaseAudioProcessor.h"
#include "framework/processor/BoolProcessorParameter.h"
#include "framework/processor/TypedProcessorParameter.h"
#include "framework/signals/Signal.h"
#include "framework/signals/SignalFifo.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace rimo::audio
{

/** Every channel converted to double. Any thread; allocates. */
Signal<double> convertToDouble (const Signal<float>& signal);

/** Every channel converted to float. Any thread; allocates. */
Signal<float> convertToFloat (const Signal<double>& signal);

/** Converts a multichannel signal from its input format's sample rate to its output
    format's, block by block, through a polyphase table of Gaussian-windowed sinc
    filters in double precision ("ReSample").

    Content-aligned: the input queue starts with half a filter of silence, so output
    sample i lines up with input time i * c (c input samples per output sample), and
    the converter only holds input back; getLatencyInfo reports the bound N / 2 + 1
    as its block delay (N the filter length in taps at the input rate).

    Where the phase step P * c is a whole number (integer up- and downsampling), the
    phase is stepped exactly and outputs sharing a table row are computed together;
    otherwise the read position accumulates in floating point.

    Threads: formats and reset on the set-up thread, or on the audio thread where an
    owner changes them inside its own processing (the limiter's oversampling),
    processing on the audio thread; each holds the converter's own recursive mutex.
    Parameters and getLatencyInfo from any thread. */
class SampleRateConversion : public BaseAudioProcessor
{
public:
    static constexpr std::int32_t pitchScaleIndex = 0;
    static constexpr std::int32_t filterLengthIndex = 1;
    static constexpr std::int32_t cutOffScalingIndex = 2;
    static constexpr std::int32_t upSamplingFactorIndex = 3;
    static constexpr std::int32_t linearInterpolationIndex = 4;

    /** Filter lengths and tables beyond these are refused, as are more than
        maxRateFactor output samples per input sample. */
    static constexpr int maxFilterTaps = 1 << 20;
    static constexpr std::int64_t maxTableEntries = std::int64_t { 1 } << 24;
    static constexpr double maxRateFactor = 4096.0;

    /** Parameters at their defaults, no formats, no table. Message thread; allocates. */
    SampleRateConversion();
    ~SampleRateConversion() override;

    /** Stores the formats, designs the table and resets. Refused (false, nothing
        changed) when the channel counts differ, a sample rate is zero, negative or
        not finite, or the design would be refused (see processSignal). Set-up
        thread, and the audio thread when the limiter's oversampling factor changes
        (Limiter::updateOversampling from the parameter changes its processSignal
        takes); allocates. */
    bool setSignalFormats (const SignalFormat& input, const SignalFormat& output) override;

    /** {0, N / 2 + 1, 0, fsOut * 100 / (PitchScale * fsIn), 0} for the design in
        use; all zero but the rate factor 1.0 before the first one. Any thread;
        lock-free. */
    LatencyInfo getLatencyInfo() const override;

    /** The block delay, N / 2 + 1, that setSignalFormats would give for these
        rates with upSamplingFactor table rows (the other parameters as they are);
        nothing when it would refuse the design. Designs nothing. Any thread that
        does not change the parameters meanwhile; lock-free. */
    std::optional<int> blockDelayFor (double inputRate, double outputRate, int upSamplingFactorValue) const noexcept;

    /** Restarts the alignment: read position 0, the queue holding N / 2 samples of
        silence. Set-up thread; allocates the silence. */
    void reset() override;

    /** Converts one block. An input without samples, or with another channel count
        than the input format's, returns an empty signal and changes nothing. A change
        of parameters 0 to 3 designs a new table first; a design with c <= 0, more
        than maxRateFactor outputs per input, fewer than 1 or more than maxFilterTaps
        taps, or more than maxTableEntries table entries is refused and the previous
        one stays in use. Returns an empty signal while the queue holds too little
        for one output sample. With bypass, the input is passed on one to one (after
        the same hold-back). Audio thread; allocates the queue copy and the result
        through the kit's recycling allocator, and the table after a change. */
    Signal<float> processSignal (const Signal<float>& input, bool bypass) override;

    /** "ReSample". */
    std::string getName() const override;

    /** N, the filter length in taps of the design in use; 0 before the first. Any
        thread. */
    int getFilterLength() const noexcept { return appliedTaps.load(); }

    /** The table row that is a unit impulse, or -1. Set-up or audio thread. */
    int getIdentityRow() const noexcept { return design.identityRow; }

    /** The polyphase table in use: P channels (rows) of N taps. Set-up or audio
        thread. */
    const Signal<double>& getFilterTable() const noexcept { return filterTable; }

private:
    struct Design
    {
        int numTaps = 0;
        int numPhases = 1;
        int identityRow = -1;
        /** h, the cut-off relative to the input's Nyquist frequency. */
        float cutOff = 1.0f;
        /** c, input samples per output sample. */
        double inputPerOutput = 1.0;
        /** fsOut * 100 / (PitchScale * fsIn). */
        double rateFactor = 1.0;
        /** P * c when it is a whole number, else 0. */
        std::int64_t phaseStep = 0;
        /** With a whole step: rows used in turn before they repeat, and the input
            samples between two outputs on the same row. */
        int cycleLength = 1;
        int inputStride = 1;
    };

    bool makeDesign (double inputRate, double outputRate, int phases, Design& result) const noexcept;
    int tableRows() const noexcept;
    void designFilter (const Design& newDesign);
    void takeParameterChanges();
    double computeTap (std::int64_t phaseIndex, const double* x) const noexcept;
    void convertExactly (const Signal<double>& x, Signal<double>& y, int count);
    static void scatter (const double* sums, double* out, int outputs, int cycle) noexcept;
    void convertByPosition (const Signal<double>& x, Signal<double>& y, int count);

    mutable std::recursive_mutex processMutex;
    TypedProcessorParameter<float> pitchScale;
    TypedProcessorParameter<float> filterLength;
    TypedProcessorParameter<float> cutOffScaling;
    TypedProcessorParameter<std::int32_t> upSamplingFactor;
    BoolProcessorParameter linearInterpolation;
    Signal<double> filterTable;
    /** Scratch of the outputs of the rows computed together; kept so that steady
        blocks reuse it. */
    Signal<double> rowSums;
    SignalFifo inputQueue;
    double readPosition = 0.0;
    /** The design in use: N, P, the identity row, c. */
    Design design;
    /** readPosition * P as a whole number while the phase is stepped exactly; -1 when
        it has to be derived from readPosition. */
    std::int64_t readPhase = 0;
    std::atomic<int> appliedTaps { 0 };
    std::atomic<double> appliedRateFactor { 1.0 };
};

} // namespace rimo::audio
