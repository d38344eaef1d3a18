/*
 * Resamples multichannel audio through a polyphase table of windowed sinc filters.
 * setSignalFormats checks a Design from makeDesign before storing anything, then builds the table
 * in designFilter and has reset seed the input queue with half a filter of silence; processing
 * returns nothing until that has happened. Each processSignal call takes parameter changes,
 * appends the block to the queue and works out how many outputs the queued input covers. It fills
 * them by copying, by convertExactly when the phase step is whole, or by convertByPosition
 * otherwise. Whole input samples already read are then dropped, while readPosition and readPhase
 * carry the fractional position into the next block.
 */
#include "dsp/SampleRateConversion.h"

#include "framework/signals/SignalFormat.h"
#include "framework/values/NumericFunctions.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace rimo::audio
{
namespace
{
    constexpr double pi = 3.14159265358979323846;

    // Bounds one block's result; what does not fit stays queued for the next block.
    constexpr std::int64_t maxOutputsPerBlock = 1 << 24;

    // Interpolation rows computed together over one window, at most.
    constexpr int maxRowsPerRun = 16;

    using Lock = std::lock_guard<std::recursive_mutex>;
} // namespace

Signal<double> convertToDouble (const Signal<float>& signal)
{
    Signal<double> result (signal.getNumChannels(), signal.getNumSamples());

    for (int c = 0; c < signal.getNumChannels(); ++c)
        kit::convert (signal.getReadPointer (c), result.getWritePointer (c), signal.getNumSamples());

    return result;
}

Signal<float> convertToFloat (const Signal<double>& signal)
{
    Signal<float> result (signal.getNumChannels(), signal.getNumSamples());

    for (int c = 0; c < signal.getNumChannels(); ++c)
        kit::convert (signal.getReadPointer (c), result.getWritePointer (c), signal.getNumSamples());

    return result;
}

//==============================================================================
SampleRateConversion::SampleRateConversion()
{
    pitchScale.setUp ("PitchScale", "%", 0.0f, 1000.0f, 100.0f, 2);
    filterLength.setUp ("FilterLength", "ms", 0.1f, 100.0f, 1.5f, 2);
    cutOffScaling.setUp ("CutOffScaling", "%", 50.0f, 100.0f, 100.0f, 2);
    upSamplingFactor.setUp ("UpSamplingFactor", "", 1, 4096, 64, 0);
    linearInterpolation.setUp ("LinearInterpolation", "", false);

    // The index constants are how setSignalFormats and takeParameterChanges later reach each
    // parameter's changed flag through getParameter.
    registerParameter (pitchScaleIndex, &pitchScale);
    registerParameter (filterLengthIndex, &filterLength);
    registerParameter (cutOffScalingIndex, &cutOffScaling);
    registerParameter (upSamplingFactorIndex, &upSamplingFactor);
    registerParameter (linearInterpolationIndex, &linearInterpolation);
}

SampleRateConversion::~SampleRateConversion() = default;

bool SampleRateConversion::setSignalFormats (const SignalFormat& input, const SignalFormat& output)
{
    const Lock lock (processMutex);

    if (input.getNumChannels() != output.getNumChannels())
        return false;

    // Taken before the values are read, so a change arriving meanwhile designs again.
    for (const auto index : { pitchScaleIndex, filterLengthIndex, cutOffScalingIndex, upSamplingFactorIndex })
        getParameter (index)->changed.exchange (false);

    Design newDesign;

    // Designed before anything is stored, so a refusal leaves the formats, table and queue as they
    // were.
    if (! makeDesign (input.sampleRate, output.sampleRate, tableRows(), newDesign))
        return false;

    BaseAudioProcessor::setSignalFormats (input, output);
    // The formats are stored before reset reads the input channel count, and the design is in
    // place before reset sizes the lead-in from its taps.
    designFilter (newDesign);
    reset();
    return true;
}

LatencyInfo SampleRateConversion::getLatencyInfo() const
{
    LatencyInfo info;
    const int taps = appliedTaps.load();

    if (taps > 0)
    {
        // A 65-tap filter gives 33: the lead-in of 32 plus one.
        info.blockDelay = taps / 2 + 1;
        info.rateFactor = appliedRateFactor.load();
    }

    return info;
}

std::optional<int> SampleRateConversion::blockDelayFor (double inputRate, double outputRate, int upSamplingFactorValue) const noexcept
{
    Design candidate;

    // Clamped to one row, as tableRows clamps the parameter.
    if (! makeDesign (inputRate, outputRate, std::max (upSamplingFactorValue, 1), candidate))
        return std::nullopt;

    return candidate.numTaps / 2 + 1;
}

void SampleRateConversion::reset()
{
    const Lock lock (processMutex);
    readPosition = 0.0;
    readPhase = 0;
    inputQueue.clear();

    const int numChannels = getInputFormat().getNumChannels();
    // Half a filter of silence centres the filter on input 0: 65 taps put 32 zeros ahead of it.
    const int leadIn = design.numTaps / 2;

    if (numChannels > 0 && leadIn > 0)
        inputQueue.push (Signal<float> (numChannels, leadIn, 0.0f));
}

Signal<float> SampleRateConversion::processSignal (const Signal<float>& input, bool bypass)
{
    // Checked before locking: an empty block changes nothing.
    if (input.getNumSamples() == 0)
        return {};

    const Lock lock (processMutex);
    takeParameterChanges();

    // No taps means no formats have been accepted yet.
    if (design.numTaps == 0 || input.getNumChannels() != getInputFormat().getNumChannels())
        return {};

    inputQueue.push (input);
    const auto queued = inputQueue.getNumSamples();
    // Each output reads N samples from its offset, and one more is held back as margin; with 65
    // taps and 132 samples queued, 66 are available.
    const std::int64_t available = queued - design.numTaps - 1;

    if (available <= 0)
        return {};

    const bool copies = bypass || design.inputPerOutput == 1.0;
    std::int64_t count = 0;

    if (copies)
        count = available;
    else if (design.phaseStep > 0)
        count = available * design.numPhases / design.phaseStep;
    else
        count = static_cast<std::int64_t> (static_cast<double> (available) / design.inputPerOutput);

    count = std::min (count, maxOutputsPerBlock);

    if (count <= 0)
        return {};

    // The whole queue, lead-in included, is converted to double for the filters.
    const auto x = convertToDouble (inputQueue.peek (static_cast<int> (queued)));
    Signal<double> y (input.getNumChannels(), static_cast<int> (count));

    if (copies)
    {
        // Starting N / 2 in matches the identity row's centre tap, so copied output keeps the same
        // alignment as filtered output.
        y.copyFrom (0, x, design.numTaps / 2, design.numTaps / 2 + static_cast<int> (count));
        // Adding whole samples leaves the fraction, and so readPhase, as it was.
        readPosition += static_cast<double> (count);
    }
    else if (design.phaseStep > 0)
    {
        convertExactly (x, y, static_cast<int> (count));
    }
    else
    {
        convertByPosition (x, y, static_cast<int> (count));
    }

    // Only whole samples are dropped: a read position of 100.25 discards 100 and keeps 0.25, so
    // the next block's x starts where reading stopped.
    const double consumed = std::floor (readPosition);
    readPosition -= consumed;
    inputQueue.discard (static_cast<int> (consumed));
    return convertToFloat (y);
}

std::string SampleRateConversion::getName() const
{
    return "ReSample";
}

//==============================================================================
int SampleRateConversion::tableRows() const noexcept
{
    // A factor of 0 or less still gives one table row.
    return std::max (upSamplingFactor.value.load(), 1);
}

bool SampleRateConversion::makeDesign (double inputRate, double outputRate, int phases, Design& result) const noexcept
{
    if (! isUsableSampleRate (inputRate) || ! isUsableSampleRate (outputRate))
        return false;

    const auto pitch = static_cast<double> (pitchScale.value.load());
    // c = PitchScale / 100 * fsIn / fsOut: 100 % from 44100 to 88200 Hz gives c = 0.5 and a rate
    // factor of 2.
    const double inputPerOutput = pitch * inputRate / (outputRate * 100.0);
    const double rateFactor = outputRate * 100.0 / (pitch * inputRate);

    // Written as negated comparisons so that NaN fails too; a PitchScale of 0 makes c zero and is
    // refused.
    if (! (inputPerOutput > 0.0) || ! std::isfinite (inputPerOutput) || ! (rateFactor <= maxRateFactor))
        return false;

    // The filter length in milliseconds at the input rate: 1.5 ms at 48000 Hz gives 72 taps.
    const auto taps = roundHalfToEven (static_cast<double> (filterLength.value.load()) * inputRate / 1000.0);

    if (taps < 1 || taps > maxFilterTaps || taps * phases > maxTableEntries)
        return false;

    // Downsampling pulls the cut-off down to the output's Nyquist: a rate factor of 0.5 at 100 %
    // scaling gives h = 0.5.
    const float cutOff = static_cast<float> (std::min (rateFactor, 1.0)) * (cutOffScaling.value.load() / 100.0f);
    // The step computed from whole numbers first, so that it comes out exact
    // whenever it is a whole number.
    const double phaseStep = static_cast<double> (phases) * pitch * inputRate / (outputRate * 100.0);
    // 64 rows at c = 0.5 give a whole step of 32; 44100 to 48000 Hz gives 58.8 and falls back to
    // the read position.
    const bool exactStep = phaseStep >= 1.0 && phaseStep < 1.0e9 && phaseStep == std::floor (phaseStep);

    result.numTaps = static_cast<int> (taps);
    result.numPhases = phases;
    result.cutOff = cutOff;
    // With h = 1, row 0 has zero phase and its sinc vanishes at every tap but the centre, so it is
    // treated as a unit impulse at N / 2.
    result.identityRow = cutOff == 1.0f ? 0 : -1;
    result.inputPerOutput = inputPerOutput;
    result.rateFactor = rateFactor;
    result.phaseStep = exactStep ? static_cast<std::int64_t> (phaseStep) : 0;

    if (exactStep)
    {
        // A step of 96 over 64 rows (c = 1.5) has gcd 32: a cycle of 2 rows, each row's outputs 3
        // input samples apart.
        const auto common = std::gcd (result.phaseStep, static_cast<std::int64_t> (phases));
        result.cycleLength = static_cast<int> (phases / common);
        result.inputStride = static_cast<int> (result.phaseStep / common);
    }

    return true;
}

void SampleRateConversion::designFilter (const Design& newDesign)
{
    const int taps = newDesign.numTaps;
    const int phases = newDesign.numPhases;
    const int half = taps / 2;
    const auto h = static_cast<double> (newDesign.cutOff);
    // The Gaussian's width is a tenth of the filter length.
    const auto width = static_cast<double> (static_cast<float> (taps) * 0.1f);
    Signal<double> table (phases, taps);

    for (int r = 0; r < phases; ++r)
    {
        double* row = table.getWritePointer (r);
        const double phase = static_cast<double> (r) / static_cast<double> (phases);

        for (int j = 0; j < taps; ++j)
        {
            // Tap j's distance from the row's fractional centre at half + phase.
            const double a = static_cast<double> (j - half) - phase;
            const double b = a * h * pi;
            const double sinc = b == 0.0 ? 1.0 : std::sin (b) / b;
            const double window = std::exp (-0.5 * (a / width) * (a / width));
            // Scaling by h keeps the gain at DC near one as the cut-off drops.
            row[j] = window * h * sinc;
        }
    }

    // A stored phase counts in the old number of rows, so it is dropped and derived again from
    // readPosition.
    if (phases != design.numPhases)
        readPhase = -1;

    design = newDesign;
    filterTable = std::move (table);
    // Published for getLatencyInfo, which reads them without the lock.
    appliedTaps.store (design.numTaps);
    appliedRateFactor.store (design.rateFactor);
}

void SampleRateConversion::takeParameterChanges()
{
    bool redesign = false;

    for (const auto index : { pitchScaleIndex, filterLengthIndex, cutOffScalingIndex, upSamplingFactorIndex })
        redesign = getParameter (index)->changed.exchange (false) || redesign;

    // Read per block by convertByPosition, so it needs no redesign.
    linearInterpolation.changed.exchange (false);

    Design newDesign;

    // A refused design keeps the previous one; the flags are already cleared, so it is only tried
    // again after another change.
    if (redesign && makeDesign (getInputFormat().sampleRate, getOutputFormat().sampleRate, tableRows(), newDesign))
        designFilter (newDesign);
}

double SampleRateConversion::computeTap (std::int64_t phaseIndex, const double* x) const noexcept
{
    // phaseIndex is offset * P + row: with 64 rows, 130 is row 2 at offset 2.
    const auto row = static_cast<int> (phaseIndex % design.numPhases);
    const auto offset = phaseIndex / design.numPhases;

    if (row == design.identityRow)
        return x[offset + design.numTaps / 2];

    return kit::dotProduct (filterTable.getReadPointer (row), x + offset, design.numTaps);
}

// Output i uses phase first + i * step. Outputs one cycle of rows apart share a row
// and lie a fixed stride of input samples apart, so each row's outputs are one
// filter run over the input: with stride 1 (interpolation) the rows that start at
// the same input sample run together over one window.
void SampleRateConversion::convertExactly (const Signal<double>& x, Signal<double>& y, int count)
{
    const std::int64_t phases = design.numPhases;
    // Without a stored phase, the read position is scaled to rows.
    const std::int64_t first = readPhase >= 0 ? readPhase : static_cast<std::int64_t> (std::floor (static_cast<double> (phases) * readPosition));
    const int cycle = design.cycleLength;
    // Run g holds outputs g, g + cycle, g + 2 * cycle and so on, all on one row.
    const int runs = std::min (cycle, count);

    struct Run
    {
        int row;
        std::int64_t offset;
        int outputs;
    };

    auto runAt = [&] (int g) {
        const std::int64_t phase = first + g * design.phaseStep;
        // Outputs per run round up: 5 outputs with a cycle of 2 give 3 for g = 0 and 2 for g = 1.
        return Run { static_cast<int> (phase % phases), phase / phases, (count - g + cycle - 1) / cycle };
    };

    for (int c = 0; c < y.getNumChannels(); ++c)
    {
        int g = 0;

        while (g < runs)
        {
            const auto run = runAt (g);
            const double* in = x.getReadPointer (c) + run.offset;
            double* out = y.getWritePointer (c) + g;

            if (run.row == design.identityRow)
            {
                for (int k = 0; k < run.outputs; ++k)
                    out[static_cast<std::ptrdiff_t> (k) * cycle] = in[static_cast<std::ptrdiff_t> (k) * design.inputStride + design.numTaps / 2];

                ++g;
                continue;
            }

            // Downsampling takes one strided run per row; with a cycle of 1 the sums go straight
            // into out.
            if (design.inputStride > 1)
            {
                rowSums.setSize (1, run.outputs);
                double* sums = cycle == 1 ? out : rowSums.getWritePointer (0);
                kit::stridedDotProducts (in, design.inputStride, filterTable.getReadPointer (run.row), design.numTaps, sums, run.outputs);
                scatter (sums, out, run.outputs, cycle);
                ++g;
                continue;
            }

            const double* taps[maxRowsPerRun];
            int rows = 0;

            // Gathers the following runs that start at the same input sample with as many outputs,
            // stopping at the identity row.
            while (g + rows < runs && rows < maxRowsPerRun)
            {
                const auto next = runAt (g + rows);
                if (next.row == design.identityRow || next.offset != run.offset || next.outputs != run.outputs)
                    break;
                taps[rows++] = filterTable.getReadPointer (next.row);
            }

            rowSums.setSize (rows, run.outputs);
            double* sums[maxRowsPerRun];
            for (int r = 0; r < rows; ++r)
            {
                sums[r] = rowSums.getWritePointer (r);
                // Zeroed so the sliding products start from nothing.
                kit::fill (0.0, sums[r], run.outputs);
            }

            kit::addSlidingDotProducts (in, taps, rows, design.numTaps, sums, run.outputs);

            // Row r's outputs interleave from out + r, a cycle apart.
            for (int r = 0; r < rows; ++r)
                scatter (sums[r], out + r, run.outputs, cycle);

            g += rows;
        }
    }

    // A step of 96 over 64 rows from phase 0 for 3 outputs ends at 288: readPhase 32 and
    // readPosition 4.5.
    const std::int64_t end = first + count * design.phaseStep;
    readPhase = end % phases;
    readPosition = static_cast<double> (end / phases) + static_cast<double> (readPhase) / static_cast<double> (phases);
}

void SampleRateConversion::scatter (const double* sums, double* out, int outputs, int cycle) noexcept
{
    // Sums written in place need no copy.
    if (sums == out)
        return;

    for (int k = 0; k < outputs; ++k)
        out[static_cast<std::ptrdiff_t> (k) * cycle] = sums[k];
}

void SampleRateConversion::convertByPosition (const Signal<double>& x, Signal<double>& y, int count)
{
    const auto phases = static_cast<double> (design.numPhases);
    const bool interpolates = linearInterpolation.value.load();
    double position = readPosition;

    for (int c = 0; c < y.getNumChannels(); ++c)
    {
        const double* in = x.getReadPointer (c);
        double* out = y.getWritePointer (c);
        // Every channel starts from the same position; the last channel's end is stored.
        position = readPosition;

        for (int i = 0; i < count; ++i)
        {
            const double scaled = phases * position;
            // Truncation floors here, since the position is never negative.
            const auto phaseIndex = static_cast<std::int64_t> (scaled);
            out[i] = computeTap (phaseIndex, in);

            if (interpolates)
            {
                // The fraction goes through float before blending.
                const auto fraction = static_cast<double> (static_cast<float> (scaled - static_cast<double> (phaseIndex)));
                // Blends towards the next row; after the last row that is row 0, one input sample
                // on.
                out[i] += (computeTap (phaseIndex + 1, in) - out[i]) * fraction;
            }

            position += design.inputPerOutput;
        }
    }

    readPosition = position;
    // Positions stepped by c are not stored as an exact phase.
    readPhase = -1;
}

} // namespace rimo::audio
