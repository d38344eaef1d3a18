/*
 * Tests SampleRateConversion end to end. The polyphase table it designs is compared tap by tap
 * with a closed-form Gaussian-windowed sinc. Its output streams are compared with a direct
 * polyphase sum over that same table, with exact copies of input on the identity row, with sines,
 * and with a bound on how much it holds back. configure sets the phase count and pitch before the
 * signal formats, and only after the formats do the table and latency info exist. run slices the
 * input into cycling block sizes and records each block's input and output counts. Further tests
 * cover reset, bypass, fractional ratios and refused rates, channel counts and designs.
 */
#include "dsp/SampleRateConversion.h"
#include "tests/support/BlockSizes.h"
#include "tests/support/Channels.h"
#include "tests/support/RandomSignal.h"
#include "tests/support/SignalFormats.h"
#include "tests/support/Sine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace rimo::audio
{
namespace
{
    using test::channelOf;
    using test::makeFormat;
    using test::pi;

    // One converter setup; phases goes to the up-sampling factor parameter and matches the table's
    // row count checked below.
    struct Conversion
    {
        std::string name;
        double inputRate;
        double outputRate;
        int phases;
        // Pitch in percent, 100 leaving it unchanged: at 200 the rate factor halves, so 48 kHz to
        // 48 kHz reads the input twice as fast.
        float pitchScale = 100.0f;
    };

    void configure (SampleRateConversion& converter, const Conversion& setup, int numChannels = 2)
    {
        converter.setParameterValue (SampleRateConversion::upSamplingFactorIndex, static_cast<float> (setup.phases), nullptr, false);
        converter.setParameterValue (SampleRateConversion::pitchScaleIndex, setup.pitchScale, nullptr, false);
        ASSERT_TRUE (converter.setSignalFormats (makeFormat (numChannels, setup.inputRate), makeFormat (numChannels, setup.outputRate)));
    }

    // Each pattern is cycled by run; the random sequence gives uneven splits, so state must carry
    // across arbitrary block boundaries.
    const std::vector<std::pair<std::string, std::vector<int>>> blockSequences {
        { "64", { 64 } },
        { "480", { 480 } },
        { "512", { 512 } },
        { "random", test::randomBlockSizes (64, 1000, 3) },
    };

    struct Run
    {
        std::vector<std::vector<float>> output; // per channel, every block's output appended
        // Per block, the input samples fed and the outputs returned, kept for the hold-back check.
        std::vector<int> inputCounts;
        std::vector<int> outputCounts;
    };

    Run run (SampleRateConversion& converter, const Signal<float>& input, const std::vector<int>& blocks, bool bypass = false)
    {
        Run result;
        result.output.resize (static_cast<std::size_t> (input.getNumChannels()));
        int start = 0;

        for (std::size_t b = 0; start < input.getNumSamples(); ++b)
        {
            // The pattern repeats, and the last block is cut to what is left, so it may be short.
            const int count = std::min (blocks[b % blocks.size()], input.getNumSamples() - start);
            const auto out = converter.processSignal (test::sliceOf (input, start, count), bypass);

            result.inputCounts.push_back (count);
            result.outputCounts.push_back (out.getNumSamples());
            test::appendChannels (result.output, out);
            start += count;
        }

        return result;
    }

    // The table written out from its definition: row r, tap j.
    double referenceTap (int taps, int phases, float cutOff, int r, int j)
    {
        // Distance of tap j from the centre, shifted by the row's fraction of a sample. With 4
        // phases, row 1 sits a quarter sample off, and row 0 at tap taps / 2 gives a = 0, a tap
        // equal to cutOff.
        const double a = static_cast<double> (j - taps / 2) - static_cast<double> (r) / phases;
        const double b = a * static_cast<double> (cutOff) * pi;
        // At a = 0 the sinc takes its limit 1 instead of 0 / 0.
        const double sinc = b == 0.0 ? 1.0 : std::sin (b) / b;
        // The width is taps * 0.1 formed in float, 7.2 for 72 taps, so it carries float rounding
        // before widening; the comparison below is ASSERT_DOUBLE_EQ.
        const double width = static_cast<double> (static_cast<float> (taps) * 0.1f);
        // cutOff scales both the sinc's frequency and its gain, so a down-sampling table keeps
        // about unit gain at DC.
        return std::exp (-0.5 * (a / width) * (a / width)) * static_cast<double> (cutOff) * sinc;
    }

    // Output i of a converter with a whole phase step: phase i * step, read from the
    // input behind taps / 2 zeros.
    double referenceOutput (const SampleRateConversion& converter, const std::vector<float>& input, std::int64_t i, std::int64_t step)
    {
        const auto& table = converter.getFilterTable();
        const int taps = table.getNumSamples();
        const int phases = table.getNumChannels();
        // Exact phase of output i in units of 1 / phases input sample. With up 3 and step 1,
        // output 5 has phase 5: row 2, input position 1.
        const std::int64_t phase = i * step;
        const auto row = static_cast<int> (phase % phases);
        // Start of the tap window, taps / 2 samples behind the read position: for 72 taps, output
        // 0 reads indices -36 to 35.
        const std::int64_t offset = phase / phases - taps / 2;

        // Negative indices read as zero, the silence ahead of the input.
        auto sample = [&] (std::int64_t index) { return index < 0 ? 0.0 : static_cast<double> (input[static_cast<std::size_t> (index)]); };

        // On the identity row the converter copies the sample at the read position rather than
        // filtering, so the reference does the same.
        if (row == converter.getIdentityRow())
            return sample (offset + taps / 2);

        double sum = 0.0;
        for (int j = 0; j < taps; ++j)
            sum += table.getReadPointer (row)[j] * sample (offset + j);
        return sum;
    }

    // Channels one radian apart, so a swapped or repeated channel shows.
    Signal<float> sine (int numChannels, int numSamples, double cyclesPerSample, float amplitude)
    {
        return test::sine (numChannels, numSamples, cyclesPerSample, amplitude, 0.0, 1.0);
    }
} // namespace

TEST (SampleRateConversionTest, DesignsTheTableAndReportsItsLatency)
{
    struct Case
    {
        Conversion setup;
        int taps;
        int identityRow;
        int blockDelay;
        double rateFactor;
    };

    // Here the taps come to 1.5 ms of input (72 at 48 kHz, 66 at 44.1 kHz, 288 at 192 kHz), and
    // blockDelay is taps / 2 + 1. The identity row is -1 wherever the rate factor is below 1,
    // since the narrowed sinc then has no row that copies input.
    const std::vector<Case> cases {
        { { "48 kHz to 192 kHz", 48000, 192000, 4 }, 72, 0, 37, 4.0 },
        { { "192 kHz to 48 kHz", 192000, 48000, 1 }, 288, -1, 145, 0.25 },
        { { "48 kHz to 144 kHz", 48000, 144000, 3 }, 72, 0, 37, 3.0 },
        { { "44.1 kHz unchanged", 44100, 44100, 64 }, 66, 0, 34, 1.0 },
        { { "pitch 200 %", 48000, 48000, 64, 200.0f }, 72, -1, 37, 0.5 },
    };

    for (const auto& c : cases)
    {
        SampleRateConversion converter;
        EXPECT_EQ (converter.getName(), "ReSample");
        EXPECT_EQ (converter.getLatencyInfo().blockDelay, 0) << "no design before the formats";
        configure (converter, c.setup);

        EXPECT_EQ (converter.getFilterLength(), c.taps) << c.setup.name;
        EXPECT_EQ (converter.getIdentityRow(), c.identityRow) << c.setup.name;
        const auto info = converter.getLatencyInfo();
        EXPECT_EQ (info.blockDelay, c.blockDelay) << c.setup.name;
        EXPECT_EQ (info.latency, 0) << c.setup.name;
        EXPECT_DOUBLE_EQ (info.rateFactor, c.rateFactor) << c.setup.name;

        const auto& table = converter.getFilterTable();
        ASSERT_EQ (table.getNumChannels(), c.setup.phases) << c.setup.name;
        ASSERT_EQ (table.getNumSamples(), c.taps) << c.setup.name;
        // Below a factor of 1 the cut-off drops to the factor, for example 0.25 for 192 kHz to 48
        // kHz; up-sampling keeps 1.
        const float cutOff = static_cast<float> (std::min (c.rateFactor, 1.0));

        for (int r = 0; r < c.setup.phases; ++r)
            for (int j = 0; j < c.taps; ++j)
                ASSERT_DOUBLE_EQ (table.getReadPointer (r)[j], referenceTap (c.taps, c.setup.phases, cutOff, r, j)) << c.setup.name;
    }
}

// The whole stream against a direct polyphase reference with exact phases, for
// every block split. With a factor of 3 an accumulated read position would fall
// one phase early; the exact step keeps every output on its row.
TEST (SampleRateConversionTest, WholeStepConversionMatchesTheDirectReference)
{
    const std::vector<Conversion> setups {
        { "up 2", 48000, 96000, 2 },
        { "up 3", 48000, 144000, 3 },
        { "up 4", 48000, 192000, 4 },
        { "up 4 at 44.1 kHz", 44100, 176400, 4 },
        { "down 2", 96000, 48000, 1 },
        { "down 3", 144000, 48000, 1 },
        { "down 4", 192000, 48000, 1 },
        { "pitch 200 %", 48000, 48000, 64, 200.0f },
    };

    const auto input = test::randomSignal (2, 6000, 11);

    for (const auto& setup : setups)
        for (const auto& [blocksName, blocks] : blockSequences)
        {
            SampleRateConversion converter;
            configure (converter, setup);
            // Phases advanced per output, whole for every setup here: up 3 gives 3 * 48000 /
            // 144000 = 1, down 3 gives 3, and pitch 200 % gives 64 * 2 = 128.
            const double step = setup.phases * static_cast<double> (setup.pitchScale) * setup.inputRate / (setup.outputRate * 100.0);
            const auto result = run (converter, input, blocks);

            for (int c = 0; c < 2; ++c)
            {
                const auto& out = result.output[static_cast<std::size_t> (c)];
                // Even down 4 yields about 1500 outputs from 6000 inputs.
                ASSERT_GT (out.size(), 1000u) << setup.name;
                const auto in = channelOf (input, c);

                for (std::size_t i = 0; i < out.size(); ++i)
                    ASSERT_NEAR (out[i], referenceOutput (converter, in, static_cast<std::int64_t> (i), static_cast<std::int64_t> (step)), 1e-6)
                        << setup.name << ", blocks " << blocksName << ", channel " << c << ", output " << i;
            }
        }
}

TEST (SampleRateConversionTest, EveryFactorthUpsampledOutputIsAnInputSample)
{
    const auto input = test::randomSignal (1, 3000, 5);

    for (const int factor : { 2, 3, 4 })
    {
        SampleRateConversion converter;
        configure (converter, { "up", 48000, 48000.0 * factor, factor }, 1);
        const auto out = run (converter, input, test::randomBlockSizes (64, 1000, static_cast<unsigned> (factor))).output[0];
        const auto stride = static_cast<std::size_t> (factor);

        ASSERT_GT (out.size(), 2000u * stride);
        // With step 1, output k * factor lands on row 0, the identity row, at input k, so it must
        // match bit for bit, hence ASSERT_EQ.
        for (std::size_t k = 0; k * stride < out.size(); ++k)
            ASSERT_EQ (out[k * stride], input.getReadPointer (0)[k]) << "factor " << factor << ", sample " << k;
    }
}

TEST (SampleRateConversionTest, UpThenDownReturnsTheSineAligned)
{
    // A 1 kHz sine at 48 kHz, 9600 samples long.
    const auto input = sine (2, 9600, 1000.0 / 48000.0, 0.5f);

    for (const int factor : { 2, 3, 4 })
        for (const auto& [blocksName, blocks] : blockSequences)
        {
            SampleRateConversion up, down;
            configure (up, { "up", 48000, 48000.0 * factor, factor });
            // The down converter runs at the up converter's output rate with one phase, so its
            // cut-off undoes the up-sampling.
            configure (down, { "down", 48000.0 * factor, 48000, 1 });

            std::vector<float> result;
            int start = 0;
            for (std::size_t b = 0; start < input.getNumSamples(); ++b)
            {
                const int count = std::min (blocks[b % blocks.size()], input.getNumSamples() - start);
                // Each block passes through both converters in turn, so the down converter sees
                // the up converter's varying output sizes.
                const auto back = down.processSignal (up.processSignal (test::sliceOf (input, start, count), false), false);
                // An empty result carries no channels (see the refusal test), so channel 1 is read
                // only when something came out.
                if (back.getNumChannels() > 0)
                    result.insert (result.end(), back.getReadPointer (1), back.getReadPointer (1) + back.getNumSamples());
                start += count;
            }

            // Comparing against input index j directly asserts the round trip adds no delay.
            ASSERT_GT (result.size(), 9000u);
            // The first outputs see the silence ahead of the input.
            for (std::size_t j = 300; j < result.size(); ++j)
                ASSERT_NEAR (result[j], input.getReadPointer (1)[j], 2e-3) << "factor " << factor << ", blocks " << blocksName << ", sample " << j;
        }
}

// What the converter holds back never exceeds the block delay it reports, counted
// in samples of the slower side (the host side in the limiter, whose latency adds
// both converters' block delays); in steady state every block gives 1 / c outputs
// per input sample.
TEST (SampleRateConversionTest, HoldBackStaysWithinTheBlockDelay)
{
    const std::vector<Conversion> setups {
        { "up 4", 48000, 192000, 4 },
        { "up 3", 48000, 144000, 3 },
        { "up 2 at 96 kHz", 96000, 192000, 2 },
        { "down 4", 192000, 48000, 1 },
        { "down 3", 144000, 48000, 1 },
        { "unchanged", 48000, 48000, 64 },
    };
    const auto input = test::randomSignal (2, 20000, 2);

    for (const auto& setup : setups)
        for (const auto& [blocksName, blocks] : blockSequences)
        {
            SampleRateConversion converter;
            configure (converter, setup);
            // Input samples per output: 0.25 for up 4, 3 for down 3.
            const double inputPerOutput = setup.inputRate / setup.outputRate;
            const int blockDelay = converter.getLatencyInfo().blockDelay;
            const auto result = run (converter, input, blocks);

            double consumed = 0.0, produced = 0.0;
            for (std::size_t b = 0; b < result.inputCounts.size(); ++b)
            {
                consumed += result.inputCounts[b];
                produced += result.outputCounts[b];
                // Samples taken in but not yet given out: counted in input samples when
                // up-sampling, in output samples when down-sampling. For down 4, 64 inputs and 7
                // outputs give (64 - 28) / 4 = 9.
                const double heldBack = (consumed - produced * inputPerOutput) / std::max (inputPerOutput, 1.0);
                ASSERT_LE (heldBack, blockDelay) << setup.name << ", blocks " << blocksName << ", block " << b;

                const double expected = result.inputCounts[b] / inputPerOutput;
                // The exact count is checked only in steady state: from block 10 on, with one
                // fixed block size, on full blocks, and only when the ratio divides evenly. For
                // down 3, 480 inputs must give 160 outputs, while 64 inputs would give 21.33 and
                // are skipped.
                if (b >= 10 && blocks.size() == 1 && result.inputCounts[b] == blocks[0] && expected == std::floor (expected))
                {
                    ASSERT_EQ (result.outputCounts[b], static_cast<int> (expected)) << setup.name << ", block " << b;
                }
            }
        }
}

TEST (SampleRateConversionTest, FirstBlocksAfterResetAreHeldBack)
{
    SampleRateConversion converter;
    configure (converter, { "unchanged", 48000, 48000, 64 }, 1);
    const auto input = test::randomSignal (1, 200, 4);

    // N = 72: at most N / 2 + 1 samples give nothing, the next block catches up.
    const auto first = run (converter, input, { 37, 63, 100 });
    // After the 37-sample block, which is N / 2 + 1, every further input yields one output: 63 and
    // 100.
    EXPECT_EQ (first.outputCounts, (std::vector<int> { 0, 63, 100 }));
    // A step of 64 over 64 phases keeps every output on row 0, so the output is the input itself
    // with no shift.
    EXPECT_EQ (first.output[0], std::vector<float> (input.getReadPointer (0), input.getReadPointer (0) + 163)) << "the copy path, undelayed";

    converter.reset();
    // Reset brings back the initial hold-back: the first 100 inputs give 100 - 37 = 63.
    EXPECT_EQ (run (converter, input, { 100, 100 }).outputCounts, (std::vector<int> { 100 - 36 - 1, 100 }));
}

TEST (SampleRateConversionTest, BypassCopiesOneToOne)
{
    SampleRateConversion converter;
    configure (converter, { "up 4", 48000, 192000, 4 });
    const auto input = test::randomSignal (2, 3000, 8);
    const auto result = run (converter, input, test::randomBlockSizes (64, 1000, 9), true);

    for (int c = 0; c < 2; ++c)
    {
        const auto& out = result.output[static_cast<std::size_t> (c)];
        // Bypass still holds back the up-4 design's 37-sample block delay, but ignores the rate:
        // one output per input.
        EXPECT_EQ (out.size(), 3000u - 37u);
        EXPECT_EQ (out, std::vector<float> (input.getReadPointer (c), input.getReadPointer (c) + out.size()));
    }
}

TEST (SampleRateConversionTest, FractionalRatioFollowsTheSine)
{
    const double frequency = 1000.0;
    const auto input = sine (1, 8820, frequency / 44100.0, 0.5f);

    for (const bool interpolates : { false, true })
    {
        SampleRateConversion converter;
        // Set ahead of configure, so it is in place when the formats arrive.
        converter.setParameterValue (SampleRateConversion::linearInterpolationIndex, interpolates ? 1.0f : 0.0f, nullptr, false);
        configure (converter, { "44.1 kHz to 48 kHz", 44100, 48000, 64 }, 1);
        // Blocks of 441 are 10 ms at 44.1 kHz. The step, 64 * 44100 / 48000 = 58.8 phases, is not
        // whole, so outputs fall between rows.
        const auto out = run (converter, input, { 441 }).output[0];

        ASSERT_GT (out.size(), 9000u);
        // The first 300 outputs are skipped because they see the silence ahead of the input. The
        // uninterpolated tolerance is over ten times looser than the interpolated one.
        for (std::size_t i = 300; i < out.size(); ++i)
            ASSERT_NEAR (out[i], 0.5 * std::sin (2.0 * pi * frequency * static_cast<double> (i) / 48000.0), interpolates ? 2e-3 : 2.5e-2)
                << (interpolates ? "interpolated" : "nearest phase") << ", output " << i;
    }
}

TEST (SampleRateConversionTest, RefusesUnusableRatesAndDesigns)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();

    SampleRateConversion converter;
    configure (converter, { "up 4", 48000, 192000, 4 });
    const auto before = converter.getLatencyInfo();

    // Zero, negative, NaN and infinite rates, equal rates of 1e12, and a ratio of 5000 are each
    // refused, leaving the 48 kHz to 192 kHz design in place.
    for (const auto& [in, out] : std::vector<std::pair<double, double>> {
             { 0.0, 192000.0 }, { 48000.0, 0.0 }, { -48000.0, 192000.0 }, { nan, 192000.0 }, { 48000.0, infinity }, { 1.0e12, 1.0e12 }, { 8000.0, 8000.0 * 5000.0 } })
    {
        EXPECT_FALSE (converter.setSignalFormats (makeFormat (2, in), makeFormat (2, out))) << in << " to " << out;
        EXPECT_EQ (converter.getInputFormat().sampleRate, 48000.0);
        EXPECT_EQ (converter.getLatencyInfo().blockDelay, before.blockDelay);
    }

    EXPECT_FALSE (converter.setSignalFormats (makeFormat (2, 48000), makeFormat (1, 192000))) << "channel counts differ";

    // A pitch of 0 (no rate at all) and a table of 4096 x 4800 taps are refused; the
    // previous design keeps running.
    const auto input = test::randomSignal (2, 512, 1);
    // Run once, so the refused parameter changes below meet a converter that is already running.
    converter.processSignal (input, false);

    for (const auto& [index, value] : std::vector<std::pair<std::int32_t, float>> {
             { SampleRateConversion::pitchScaleIndex, 0.0f }, { SampleRateConversion::filterLengthIndex, 100.0f } })
    {
        // Each case pairs 4096 phases with one bad value: pitch 0, or filter length 100, which at
        // 48 kHz means 4800 taps (48 per unit). On that scale, 1.5 restores the 72-tap design.
        converter.setParameterValue (SampleRateConversion::upSamplingFactorIndex, 4096.0f, nullptr, false);
        converter.setParameterValue (index, value, nullptr, false);
        // Still 4 outputs per input: the old up-4 design keeps running.
        EXPECT_EQ (converter.processSignal (input, false).getNumSamples(), 4 * 512);
        EXPECT_EQ (converter.getLatencyInfo().blockDelay, before.blockDelay);
        EXPECT_EQ (converter.getLatencyInfo().rateFactor, before.rateFactor);
        // Restores the value before the next case, so only one value is bad at a time.
        converter.setParameterValue (index, index == SampleRateConversion::pitchScaleIndex ? 100.0f : 1.5f, nullptr, false);
    }

    // Nothing to convert, or another channel count: an empty result, nothing queued.
    EXPECT_EQ (converter.processSignal (Signal<float> (2, 0), false).getNumChannels(), 0);
    EXPECT_EQ (converter.processSignal (test::randomSignal (3, 512, 2), false).getNumChannels(), 0);
    // A full block still converts at 4 outputs per input, with nothing extra from the refused
    // blocks.
    EXPECT_EQ (converter.processSignal (input, false).getNumSamples(), 4 * 512);
}

} // namespace rimo::audio
