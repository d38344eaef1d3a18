/*
 * Tests for the Limiter processor: its parameter table, its latency record across rates,
 * oversampling factors and look-ahead, refused formats, the delay measured through a host,
 * limiting to the ceiling, channel linking, gain continuity, bypass and the writer lists. Most
 * tests build a fresh Limiter, set parameters and then construct a HostSimulator, which sets the
 * formats, resets and primes its queue. That order lets the preparation take up the parameter
 * values. measureDelay (a cross-correlation) and truePeak (4x sinc interpolation) turn output into
 * figures, and RecordingWriter keeps whatever the limiter sends to its output and gain-change
 * writers.
 */
#include "dsp/Limiter.h"
#include "tests/dsp/HostSimulator.h"
#include "tests/support/BlockSizes.h"
#include "tests/support/Channels.h"
#include "tests/support/RandomSignal.h"
#include "tests/support/SignalFormats.h"
#include "tests/support/Sine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace rimo::audio
{
namespace
{
    using test::channelOf;
    using test::Channels;
    using test::makeFormat;
    using test::pi;
    using test::sine;

    // Converts a level in dB to a linear amplitude as 10^(dB/20). The default output level of -1
    // dB gives about 0.891, and -6 dB gives about 0.501.
    float ceilingFor (float outputLevelDb)
    {
        return static_cast<float> (std::pow (10.0, static_cast<double> (outputLevelDb / 20.0f)));
    }

    // Scales its by-value parameter, so an lvalue argument is left as it was. Tests use it to
    // bring noise down to 0.05 so that nothing is limited and the output is just the delayed
    // input.
    Signal<float> scaled (Signal<float> signal, float factor)
    {
        return signal.scale (factor);
    }

    // The lag at which output best matches input, over lags 0 .. maxLag, from output
    // sample `from` on.
    int measureDelay (const std::vector<float>& input, const std::vector<float>& output, int from, int maxLag, int window = 1024)
    {
        // Any finite sum beats the starting -infinity, so -1 comes back only when maxLag is
        // negative.
        int best = -1;
        double bestSum = -std::numeric_limits<double>::infinity();

        for (int lag = 0; lag <= maxLag; ++lag)
        {
            double sum = 0.0;
            // Output positions from through from + window - 1 are read unchecked, so the output
            // needs at least from + window samples. Input positions below 0 are skipped, so a
            // large lag near the start just sums fewer terms.
            for (int t = from; t < from + window; ++t)
                if (t - lag >= 0)
                    sum += static_cast<double> (output[static_cast<std::size_t> (t)]) * static_cast<double> (input[static_cast<std::size_t> (t - lag)]);

            // The strict comparison keeps the smallest lag among equal sums. If the output is the
            // input delayed by 542 samples, the sum at lag 542 is the energy of the input window,
            // which for noise beats every other lag.
            if (sum > bestSum)
            {
                bestSum = sum;
                best = lag;
            }
        }

        return best;
    }

    /** Keeps every block it is given, channel by channel. */
    class RecordingWriter : public BaseAudioWriter
    {
    public:
        // Records each call's size and appends its samples per channel, then reports every sample
        // as taken.
        std::int32_t write (const Signal<float>& block) override
        {
            blockSizes.push_back (block.getNumSamples());
            test::appendChannels (samples, block);
            return block.getNumSamples();
        }

        // The largest absolute sample over all channels and all blocks received; 0 if nothing
        // arrived.
        float largestMagnitude() const
        {
            float largest = 0.0f;
            for (const auto& c : samples)
                for (const float v : c)
                    largest = std::max (largest, std::fabs (v));
            return largest;
        }

        Channels samples;
        std::vector<int> blockSizes;
    };

    // Every parameter change in these tests goes through this one call, by index and plain value.
    void set (Limiter& limiter, std::int32_t index, float value)
    {
        limiter.setParameterValue (index, value, nullptr, false);
    }

    // The largest magnitude of x between sample positions, 4x interpolated by a
    // Hann-windowed sinc of 64 taps each side.
    double truePeak (const std::vector<float>& x, std::size_t from, std::size_t to)
    {
        constexpr int half = 64;
        double largest = 0.0;

        // Each position n gives four points, at n, n + 0.25, n + 0.5 and n + 0.75. Phase 0
        // reproduces x[n], because the sinc is zero at every other integer offset. The cost is (to
        // - from) x 4 x 129 multiply-adds, so callers pass a short range.
        for (std::size_t n = from; n < to; ++n)
            for (int phase = 0; phase < 4; ++phase)
            {
                const double t = static_cast<double> (n) + phase / 4.0;
                double sum = 0.0;
                for (int k = -half; k <= half; ++k)
                {
                    const auto index = static_cast<std::ptrdiff_t> (n) + k;
                    // Taps outside x are dropped, so points within 64 samples of either end are
                    // built from a one-sided kernel.
                    if (index < 0 || index >= static_cast<std::ptrdiff_t> (x.size()))
                        continue;
                    const double d = t - static_cast<double> (index);
                    const double sinc = d == 0.0 ? 1.0 : std::sin (pi * d) / (pi * d);
                    // The Hann window reaches zero at |d| = 65, while |d| never exceeds 64.75
                    // here, so even the outermost taps keep a small nonzero weight.
                    const double window = 0.5 + 0.5 * std::cos (pi * d / (half + 1));
                    sum += static_cast<double> (x[static_cast<std::size_t> (index)]) * sinc * window;
                }
                largest = std::max (largest, std::fabs (sum));
            }

        return largest;
    }
} // namespace

TEST (LimiterTest, ParametersAsTheHostSeesThem)
{
    // One row per parameter in index order: row i is compared with getParameterInfo (i).
    struct Row
    {
        const char* name;
        const char* unit;
        float minValue, maxValue, defaultValue;
        int decimals;
        bool discrete, automatable;
    };

    const Row rows[] {
        { "Input level", "dB", 0, 32, 0, 2, false, true },
        { "Output level", "dB", -32, 0, -1, 2, false, true },
        { "Attack time", "ms", 0.01f, 500, 2, 2, false, true },
        { "Release time", "ms", 1, 5000, 1000, 2, false, true },
        { "Look-ahead time", "ms", 0, 30, 7.5f, 2, false, false },
        { "Peak channel linking", "%", 0, 100, 50, 1, false, true },
        { "Compressor channel linking", "%", 0, 100, 100, 1, false, true },
        { "Oversampling", "", 1, 4, 4, 0, true, true },
        { "Auto-Release", "", 0, 1, 1, 0, true, true },
    };

    Limiter limiter;
    EXPECT_EQ (limiter.getName(), "Brink");
    ASSERT_EQ (limiter.getNumParameters(), Limiter::numParameters);

    for (int i = 0; i < Limiter::numParameters; ++i)
    {
        const auto info = limiter.getParameterInfo (i);
        const auto& row = rows[i];
        EXPECT_EQ (info.name, row.name);
        EXPECT_EQ (info.unit, row.unit) << row.name;
        EXPECT_EQ (info.minValue, row.minValue) << row.name;
        EXPECT_EQ (info.maxValue, row.maxValue) << row.name;
        EXPECT_EQ (info.defaultValue, row.defaultValue) << row.name;
        // A new limiter's current value must equal the default it advertises.
        EXPECT_EQ (limiter.getParameterValue (i), row.defaultValue) << row.name;
        EXPECT_EQ (info.decimals, row.decimals) << row.name;
        EXPECT_EQ (info.isDiscrete, row.discrete) << row.name;
        EXPECT_EQ (info.isAutomatable, row.automatable) << row.name;
        EXPECT_EQ (info.scaleType, 0) << row.name;
        EXPECT_FALSE (info.isMetaParameter) << row.name;
    }
}

TEST (LimiterTest, LatencyRecordFollowsTheFormatAndLookAhead)
{
    // With look-ahead, the latency is the look-ahead in host samples: 7.5 ms is 360 at 48 kHz, and
    // at 44.1 kHz 330.75 rounds to 331. At 32 kHz, 0.140625 ms and 0.171875 ms ask for 4.5 and 5.5
    // samples and expect 4 and 6, so ties go to the even neighbour.
    struct Case
    {
        std::string name;
        double sampleRate;
        int factor;
        float lookAheadMs;
        int blockDelay;
        int latency;
        int factorInUse;
    };

    // The resamplers' filters are 1.5 ms long at their input rates; the
    // downsampler's, at the oversampled rate, passes their bound of 2^20 taps
    // above 699 MHz.
    const std::vector<Case> cases {
        { "defaults at 48 kHz", 48000, 4, 7.5f, 37 + 145, 360, 4 },
        { "no oversampling", 48000, 1, 7.5f, 0, 360, 1 },
        { "no look-ahead", 48000, 4, 0.0f, 182, 3, 4 },
        { "no look-ahead, no oversampling", 48000, 1, 0.0f, 0, 3, 1 },
        { "factor 3", 48000, 3, 7.5f, 37 + 109, 360, 3 },
        { "factor 2 at 44.1 kHz", 44100, 2, 7.5f, 34 + 67, 331, 2 },
        { "4.5 samples round to 4", 32000, 1, 0.140625f, 0, 4, 1 },
        { "5.5 samples round to 6", 32000, 1, 0.171875f, 0, 6, 1 },
        { "the whole range at 2 MHz", 2.0e6, 4, 30.0f, 1501 + 6001, 60000, 4 },
        { "the default at 8 MHz", 8.0e6, 4, 7.5f, 6001 + 24001, 60000, 4 },
        { "cut to the bound at 8 MHz", 8.0e6, 4, 30.0f, 6001 + 24001, Limiter::maxLookAheadLength / 4, 4 },
        { "cut to a multiple of 3", 8.0e6, 3, 30.0f, 6001 + 18001, Limiter::maxLookAheadLength / 3, 3 },
        { "resamplers refuse factor 4, look-ahead cut", 2.0e8, 4, 7.5f, 0, Limiter::maxLookAheadLength, 1 },
        { "no resampler at 10^12 Hz", 1.0e12, 2, 0.0f, 0, 3, 1 },
    };

    // At 8 MHz, 30 ms is 240000 host samples, or 960000 at factor 4. The expected
    // maxLookAheadLength / 4 shows the oversampled length is held to that bound, while 7.5 ms
    // (240000 oversampled) passes uncut. For factor 3, integer division keeps the length a
    // multiple of 3.
    for (const auto& c : cases)
    {
        Limiter limiter;
        // Before any formats are set, a fresh limiter reports zero latency.
        EXPECT_EQ (limiter.getLatencyInfo().latency, 0) << "nothing before the formats";
        // The expected figures depend on these values, so setSignalFormats must take them up
        // without a block or reset in between.
        set (limiter, Limiter::oversamplingIndex, static_cast<float> (c.factor));
        set (limiter, Limiter::lookAheadTimeIndex, c.lookAheadMs);
        ASSERT_TRUE (limiter.setSignalFormats (makeFormat (2, c.sampleRate), makeFormat (2, c.sampleRate))) << c.name;

        const auto info = limiter.getLatencyInfo();
        EXPECT_EQ (info.firstReserved, 0);
        EXPECT_EQ (info.blockDelay, c.blockDelay) << c.name;
        EXPECT_EQ (info.latency, c.latency) << c.name;
        EXPECT_EQ (info.rateFactor, 1.0) << c.name;
        EXPECT_EQ (info.lastReserved, 0);
        EXPECT_EQ (limiter.getOversamplingFactor(), c.factorInUse) << c.name;
        // The refused flag is true exactly when the factor in use differs from the one requested.
        EXPECT_EQ (limiter.isOversamplingRefused(), c.factorInUse != c.factor) << c.name;
        // The look-ahead length counts oversampled samples: 360 host samples at factor 4 is 1440.
        EXPECT_EQ (limiter.getLookAheadLength(), c.factorInUse * c.latency) << c.name;
    }
}

// Each rate after a limiter prepared at 48 kHz: an impulse comes out exactly as
// late as reported, at the level it went in (times the output level). At 2 * 10^8
// Hz the resamplers refuse factor 4 and the limiter runs at 1.
TEST (LimiterTest, HighRatesDelayAnImpulseByTheReportedLatency)
{
    // reported is block delay plus latency. For example, 7.5 ms at 1.2 MHz gives a latency of
    // 9000.
    struct Case
    {
        std::string name;
        double sampleRate;
        float lookAheadMs;
        int reported;
        int factorInUse;
    };

    const std::vector<Case> cases {
        { "1.2 MHz", 1.2e6, 7.5f, 901 + 3601 + 9000, 4 },
        { "2 MHz", 2.0e6, 7.5f, 1501 + 6001 + 15000, 4 },
        { "8 MHz", 8.0e6, 0.0f, 6001 + 24001 + 3, 4 },
        { "200 MHz", 2.0e8, 0.0f, 3, 1 },
    };

    for (const auto& c : cases)
    {
        Limiter limiter;
        // This first simulator prepares the limiter at 48 kHz and runs noise through it. The
        // second simulator re-prepares the same limiter, so the checks show that no state from the
        // old rate leaks into the delay or the level.
        test::HostSimulator earlier (limiter, 1, 48000);
        earlier.run (test::randomSignal (1, 4096, 15), { 512 });

        // Set before the second host is built, so its setSignalFormats takes the value up.
        set (limiter, Limiter::lookAheadTimeIndex, c.lookAheadMs);
        test::HostSimulator host (limiter, 1, c.sampleRate);
        ASSERT_TRUE (host.formatsAccepted) << c.name;
        EXPECT_EQ (host.getReportedLatency(), c.reported) << c.name;
        EXPECT_EQ (limiter.getOversamplingFactor(), c.factorInUse) << c.name;

        // The impulse sits at sample 100, and the signal runs reported + 8192 samples, so the
        // delayed peak at 100 + reported falls inside the run.
        Signal<float> impulse (1, c.reported + 8192, 0.0f);
        impulse.getWritePointer (0)[100] = 0.5f;
        const auto out = host.run (impulse, { 4096 });
        // max_element returns the first position with the largest magnitude.
        const auto peak = std::max_element (out[0].begin(), out[0].end(), [] (float a, float b) { return std::fabs (a) < std::fabs (b); });
        EXPECT_EQ (peak - out[0].begin(), 100 + c.reported) << c.name;
        // 0.5 is below the ceiling, so nothing is limited. The expected peak is 0.5 x 0.891, about
        // 0.446.
        EXPECT_NEAR (*peak, 0.5f * ceilingFor (-1.0f), 0.02f) << c.name;
    }
}

// What the host is told and hears agree for a refused pair: latency 0 and the
// input unchanged, with nothing of the rate before in use. Only different (usable)
// rates are stored. The next accepted rate starts afresh.
TEST (LimiterTest, RefusedFormatsPassTheInputThroughWithLatencyZero)
{
    struct Case
    {
        std::string name;
        SignalFormat input, output;
        // Whether the refused pair is still kept as the limiter's input and output formats.
        bool stored;
    };

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases {
        { "different rates", makeFormat (2, 44100), makeFormat (2, 48000), true },
        { "zero", makeFormat (2, 0), makeFormat (2, 0), false },
        { "negative", makeFormat (2, -48000), makeFormat (2, -48000), false },
        { "not a number", makeFormat (2, nan), makeFormat (2, nan), false },
        { "infinite", makeFormat (2, infinity), makeFormat (2, infinity), false },
        { "one side infinite", makeFormat (2, 48000), makeFormat (2, infinity), false },
        { "no channels", makeFormat (0, 48000), makeFormat (0, 48000), false },
    };
    const auto noise = test::randomSignal (2, 6000, 16);

    // Each refused pair is tried on a fresh limiter and on one that already ran at 48 kHz.
    for (const bool prepared : { false, true })
        for (const auto& c : cases)
        {
            const std::string name = c.name + (prepared ? " after 48 kHz" : " first");
            Limiter limiter;

            if (prepared)
            {
                test::HostSimulator earlier (limiter, 2, 48000);
                earlier.run (noise, { 512 });
            }

            EXPECT_FALSE (limiter.setSignalFormats (c.input, c.output)) << name;
            EXPECT_EQ (limiter.getInputFormat() == c.input && limiter.getOutputFormat() == c.output, c.stored) << name;
            // After a refusal, reset must still leave a record of zero latency and no look-ahead
            // or oversampling.
            limiter.reset();

            const auto info = limiter.getLatencyInfo();
            EXPECT_EQ (info.blockDelay + info.latency, 0) << name;
            EXPECT_EQ (limiter.getLookAheadLength(), 0) << name;
            EXPECT_EQ (limiter.getOversamplingFactor(), 1) << name;
            EXPECT_FALSE (limiter.isOversamplingRefused()) << name;

            // processSignal is called directly, with no host queue. At latency 0 the output must
            // equal the input sample for sample, for both a short block and a long one.
            for (const int blockSize : { 64, 2048 })
                EXPECT_EQ (test::toChannels (limiter.processSignal (test::sliceOf (noise, 0, blockSize), false)),
                           test::toChannels (test::sliceOf (noise, 0, blockSize)))
                    << name;

            // After the refusals, an accepted 96 kHz must bring the delay back in line with the
            // report. measureDelay searches lags up to 1500 over output samples 3000 to 4023.
            test::HostSimulator host (limiter, 2, 96000);
            ASSERT_TRUE (host.formatsAccepted) << name;
            const auto out = host.run (scaled (noise, 0.05f), { 480 });
            EXPECT_EQ (measureDelay (channelOf (noise, 0), out[0], 3000, 1500), host.getReportedLatency()) << name;
        }
}

TEST (LimiterTest, OtherChannelCountsGiveSilenceWithoutTouchingTheState)
{
    Limiter limiter;
    ASSERT_TRUE (limiter.setSignalFormats (makeFormat (2, 48000), makeFormat (2, 48000)));

    // Channel counts other than the prepared two.
    for (const int channels : { 1, 3, 8 })
    {
        const auto out = limiter.processSignal (test::randomSignal (channels, 480, 2), false);
        ASSERT_EQ (out.getNumChannels(), channels);
        ASSERT_EQ (out.getNumSamples(), 480);
        for (int c = 0; c < channels; ++c)
            EXPECT_EQ (*std::max_element (out.getReadPointer (c), out.getReadPointer (c) + 480), 0.0f);
    }

    // Two channels still run as before.
    test::HostSimulator host (limiter, 2, 48000);
    const auto noise = scaled (test::randomSignal (2, 4000, 3), 0.05f);
    const auto out = host.run (noise, { 480 });
    // 542 is the default 48 kHz report (182 + 360). The wrong-width blocks above must not have
    // shifted it.
    EXPECT_EQ (measureDelay (channelOf (noise, 0), out[0], 1500, 1000), 542);
}

// The reported latency is the delay of the audio through a host that primes its
// queue with the block delay: low-level noise (no limiting) against its output.
TEST (LimiterTest, ReportedLatencyIsTheMeasuredDelay)
{
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer the grid shrinks to two rates and one look-ahead.
    const std::vector<double> rates { 48000, 96000 };
    const std::vector<float> lookAheads { 7.5f };
#else
    const std::vector<double> rates { 44100, 48000, 96000 };
    const std::vector<float> lookAheads { 0.0f, 7.5f, 30.0f };
#endif
    const std::vector<std::pair<std::string, std::vector<int>>> blockSequences {
        { "64", { 64 } },
        { "480", { 480 } },
        { "512", { 512 } },
        { "random", test::randomBlockSizes (64, 1200, 5) },
    };
    // At 0.05 the noise stays below limiting, so the correlation peaks at the pure delay.
    const auto noise = scaled (test::randomSignal (2, 9000, 4), 0.05f);

    for (const double rate : rates)
        for (const int factor : { 1, 2, 3, 4 })
            for (const float lookAhead : lookAheads)
                for (const auto& [blocksName, blocks] : blockSequences)
                    for (const bool bypass : { false, true })
                    {
                        // Bypass runs only with the random sequence.
                        if (bypass && blocksName != "random")
                            continue;

                        Limiter limiter;
                        set (limiter, Limiter::oversamplingIndex, static_cast<float> (factor));
                        set (limiter, Limiter::lookAheadTimeIndex, lookAhead);
                        test::HostSimulator host (limiter, 2, rate);
                        ASSERT_TRUE (host.formatsAccepted);

                        // Read before the run, so the delay measured over the whole run is checked
                        // against the figure given before the first block.
                        const int reported = host.getReportedLatency();
                        const auto out = host.run (noise, blocks, bypass);
                        const std::string name = std::to_string (rate) + " Hz, F " + std::to_string (factor) + ", "
                                                 + std::to_string (lookAhead) + " ms, blocks " + blocksName + (bypass ? ", bypass" : "");

                        // A dry queue would insert samples that did not come from the limiter and
                        // shift the delay, so the case stops here.
                        ASSERT_FALSE (host.underflowed) << name;
                        // HostSimulator returns exactly as many samples as went in, so the 9000
                        // input samples give 9000 output samples.
                        ASSERT_EQ (out[1].size(), 9000u) << name;
                        // The search covers output samples 5000 to 6023 and lags up to 3600, so a
                        // report above 3600 could not be found.
                        EXPECT_EQ (measureDelay (channelOf (noise, 1), out[1], 5000, 3600), reported) << name;
                    }
}

TEST (LimiterTest, DefaultsAt48kHzReport542Samples)
{
    Limiter limiter;
    test::HostSimulator host (limiter, 2, 48000);
    const auto info = limiter.getLatencyInfo();
    // 182 is 37 + 145, the same block delay as the first case of the latency table.
    EXPECT_EQ (info.blockDelay, 182);
    EXPECT_EQ (info.latency, 360);
    EXPECT_EQ (host.getReportedLatency(), 542);

    // An impulse comes out 542 samples later, scaled by the output level.
    Signal<float> impulse (2, 2048, 0.0f);
    impulse.getWritePointer (0)[100] = 0.5f;
    impulse.getWritePointer (1)[100] = 0.5f;
    const auto out = host.run (impulse, { 512 });
    const auto peak = std::max_element (out[0].begin(), out[0].end(), [] (float a, float b) { return std::fabs (a) < std::fabs (b); });
    // The impulse at sample 100, delayed by 542, peaks at 642.
    EXPECT_EQ (peak - out[0].begin(), 642);
    EXPECT_NEAR (*peak, 0.5f * ceilingFor (-1.0f), 0.02f) << "the resamplers widen it a little";
}

// Before the return to the host rate every sample is within the output level's
// ceiling; the output writers see every F-th of those samples.
TEST (LimiterTest, HotMaterialStaysWithinTheCeiling)
{
    // 997/48000 cycles per sample is 997 Hz at 48 kHz.
    const auto noise = test::randomSignal (2, 24000, 6);
    auto tone = sine (2, 24000, 997.0 / 48000.0, 0.9f);

    for (const auto& [materialName, material] : std::vector<std::pair<std::string, Signal<float>>> { { "noise", noise }, { "sine", tone } })
        for (const int factor : { 1, 2, 3, 4 })
            for (const float outputLevel : { -1.0f, -6.0f })
            {
                Limiter limiter;
                RecordingWriter output;
                limiter.addOutputWriter (&output);
                set (limiter, Limiter::oversamplingIndex, static_cast<float> (factor));
                // +20 dB multiplies by 10, taking the 0.9 sine to 9, far above either ceiling.
                set (limiter, Limiter::inputLevelIndex, 20.0f);
                set (limiter, Limiter::outputLevelIndex, outputLevel);
                test::HostSimulator host (limiter, 2, 48000);
                const auto out = host.run (material, test::randomBlockSizes (64, 1200, 7));
                const float ceiling = ceilingFor (outputLevel);
                const std::string name = materialName + ", F " + std::to_string (factor) + ", " + std::to_string (outputLevel) + " dB";

                // The output writer must have received over 20000 of the 24000 samples per
                // channel, so the ceiling check below covers nearly the whole run.
                ASSERT_GT (output.samples.at (0).size(), 20000u) << name;
                EXPECT_LE (output.largestMagnitude(), ceiling) << name;

                // The host output is checked only at factor 1; at higher factors it has passed
                // through the downsampler, which this test does not bound.
                if (factor == 1)
                {
                    for (const auto& c : out)
                        for (const float v : c)
                            ASSERT_LE (std::fabs (v), ceiling) << name;
                }
            }
}

TEST (LimiterTest, KnownLevelsSettleWhereExpected)
{
    const float ceiling = ceilingFor (-1.0f);

    // Amplitude 2.0 settles to the ceiling with the gain at 0.5.
    {
        Limiter limiter;
        RecordingWriter gain;
        limiter.addGainChangeWriter (&gain);
        test::HostSimulator host (limiter, 2, 48000);
        // 96000 samples of a 1 kHz sine at amplitude 2.0, whose last 4800 samples are checked. The
        // figures agree: 2.0 x 0.5 = 1.0, and the output level brings that to the ceiling.
        const auto out = host.run (sine (2, 96000, 1000.0 / 48000.0, 2.0f), { 512 });

        const auto settled = std::vector<float> (out[0].end() - 4800, out[0].end());
        EXPECT_NEAR (*std::max_element (settled.begin(), settled.end()), ceiling, 0.01f * ceiling);
        // Channel 0 of the gain-change writer; its last 4800 samples must all be 0.5 within 0.005.
        const auto& g = gain.samples[0];
        for (std::size_t j = g.size() - 4800; j < g.size(); ++j)
            ASSERT_NEAR (g[j], 0.5f, 0.005f) << "gain sample " << j;
    }

    // Amplitude 0.5 passes unchanged but for the delay and the ceiling.
    {
        Limiter limiter;
        test::HostSimulator host (limiter, 2, 48000);
        const auto input = sine (2, 24000, 1000.0 / 48000.0, 0.5f);
        const auto out = host.run (input, test::randomBlockSizes (64, 1200, 8));
        const auto delay = static_cast<std::size_t> (host.getReportedLatency());

        // From sample 4000 on, each output sample must be the input from delay samples earlier,
        // times the ceiling.
        for (std::size_t j = 4000; j < out[1].size(); ++j)
            ASSERT_NEAR (out[1][j], ceiling * input.getReadPointer (1)[j - delay], 2e-3f) << "sample " << j;
    }
}

// A 12 kHz sine at 48 kHz sampled 45 degrees off its peaks: its samples reach only
// 0.707 of its peak. Oversampling sees the true peak; without it the output's true
// peak lies about 3 dB above the ceiling.
TEST (LimiterTest, OversamplingHoldsTheTruePeak)
{
    const float ceiling = ceilingFor (-1.0f);

    for (const int factor : { 1, 2, 4 })
    {
        Limiter limiter;
        set (limiter, Limiter::oversamplingIndex, static_cast<float> (factor));
        set (limiter, Limiter::inputLevelIndex, 6.0f);
        test::HostSimulator host (limiter, 1, 48000);
        // 0.25 cycles per sample is 12 kHz at 48 kHz, and phase pi/4 puts every sample at plus or
        // minus 0.707. The +6 dB input level roughly doubles it.
        const auto out = host.run (sine (1, 48000, 0.25, 1.0f, pi / 4.0), { 512 });

        // The true peak over samples 40000 to 43999, after settling, in dB against the ceiling: 0
        // means exactly at it.
        const double overDb = 20.0 * std::log10 (truePeak (out[0], 40000, 44000) / static_cast<double> (ceiling));
        std::printf ("[ figures  ] F = %d: true peak %+.2f dB against the ceiling\n", factor, overDb);

        // Factor 2 is printed but not checked.
        if (factor == 4)
        {
            EXPECT_NEAR (overDb, 0.0, 0.3);
        }
        else if (factor == 1)
        {
            EXPECT_NEAR (overDb, 3.0, 0.5);
        }
    }
}

// A peak in the left channel only: how much of its gain reduction the right
// channel takes, by peak and compressor linking.
TEST (LimiterTest, ChannelLinkingSharesTheGainReduction)
{
    Signal<float> material (2, 24000, 0.0f);
    // The right channel is a 300 Hz sine at 0.1, which is never limited on its own.
    for (int j = 0; j < 24000; ++j)
        material.getWritePointer (1)[j] = 0.1f * static_cast<float> (std::sin (2.0 * pi * 300.0 * j / 48000.0));
    // The left channel is silent except for 48 samples at 4.0 from sample 12000, 1 ms at 48 kHz.
    for (int j = 12000; j < 12048; ++j)
        material.getWritePointer (0)[j] = 4.0f;

    // The deepest reduction comes at the burst's onset, where the peak gain does
    // all of it; the pre-compressor's share grows over the burst.
    struct Case
    {
        float peakLinking, compressorLinking;
        double shareLow, shareHigh; // of the left channel's deepest reduction
    };

    const std::vector<Case> cases {
        { 0, 0, 0.0, 0.0 }, // independent
        { 100, 100, 1.0, 1.0 }, // the same gain on both
        { 100, 0, 0.95, 1.0 }, // the left's peak gain at the onset
        { 50, 0, 0.45, 0.55 }, // half of it
        { 0, 100, 0.5, 0.8 }, // the left's pre-compressor gain at the burst's end
        { 50, 50, 0.5, 0.7 },
    };

    for (const auto& c : cases)
    {
        Limiter limiter;
        RecordingWriter gain;
        limiter.addGainChangeWriter (&gain);
        set (limiter, Limiter::peakLinkingIndex, c.peakLinking);
        set (limiter, Limiter::compressorLinkingIndex, c.compressorLinking);
        test::HostSimulator host (limiter, 2, 48000);
        host.run (material, { 480 });

        const auto& left = gain.samples[0];
        const auto& right = gain.samples[1];
        // Reduction is 1 minus the smallest gain, so a smallest gain of 0.25 is a reduction of
        // 0.75.
        const double leftReduction = 1.0 - static_cast<double> (*std::min_element (left.begin(), left.end()));
        const double rightReduction = 1.0 - static_cast<double> (*std::min_element (right.begin(), right.end()));
        // A share of 0 leaves the right channel untouched; a share of 1 gives it the left's full
        // reduction.
        const double share = rightReduction / leftReduction;

        EXPECT_GT (leftReduction, 0.7) << "the peak is limited";
        std::printf ("[ figures  ] peak %.0f %%, compressor %.0f %%: right channel takes %.3f of the left's reduction\n",
                     static_cast<double> (c.peakLinking), static_cast<double> (c.compressorLinking), share);
        EXPECT_GE (share, c.shareLow - 1e-6) << c.peakLinking << " / " << c.compressorLinking << " %";
        EXPECT_LE (share, c.shareHigh + 1e-6) << c.peakLinking << " / " << c.compressorLinking << " %";
    }
}

// The gain curve stays smooth across a look-ahead change: the new smoothing
// filter starts from the current gain.
TEST (LimiterTest, LookAheadChangeKeepsTheGainContinuous)
{
    for (const int factor : { 1, 4 })
    {
        Limiter limiter;
        RecordingWriter gain;
        limiter.addGainChangeWriter (&gain);
        set (limiter, Limiter::oversamplingIndex, static_cast<float> (factor));
        test::HostSimulator host (limiter, 2, 48000);
        // Amplitude 2.0 keeps the limiter reducing throughout, so the gain curve never rests at 1.
        const auto material = sine (2, 48000, 200.0 / 48000.0, 2.0f);
        std::vector<std::size_t> changeAt;

        // Blocks 40 and 70 start at samples 19200 and 33600. changeAt records how many gain
        // samples exist at each change, which is where the new setting's first gain sample lands.
        host.run (material, { 480 }, false, [&] (int block) {
            if (block == 40 || block == 70)
            {
                set (limiter, Limiter::lookAheadTimeIndex, block == 40 ? 3.0f : 15.0f);
                changeAt.push_back (gain.samples.empty() ? 0 : gain.samples[0].size());
            }
        });

        // A look-ahead change moves the latency but not the block delay, so the host never clears
        // its queue.
        ASSERT_EQ (host.restarts, 0) << "the block delay stays";
        const auto& g = gain.samples[0];
        float steadiest = 0.0f;
        // The largest single-sample gain step over samples 10000 to 17999, before the first
        // change, serves as the baseline.
        for (std::size_t j = 10000; j < 18000; ++j)
            steadiest = std::max (steadiest, std::fabs (g[j] - g[j - 1]));

        // The new filter starts from the pre-compressor's gain, a little above the
        // smoothed gain under peak limiting: a step of a few hundredths at most,
        // where an unprimed filter would drop the gain to nothing or lift it to 1.
        for (const auto at : changeAt)
            for (std::size_t j = at; j < at + 2000; ++j)
                ASSERT_LE (std::fabs (g[j] - g[j - 1]), std::max (4.0f * steadiest, 0.02f)) << "F " << factor << ", sample " << j;
    }
}

// An oversampling change is reported as soon as it is set, before the block that
// applies it: a host reading the latency then reads the audio's delay to come.
TEST (LimiterTest, OversamplingChangeIsReportedBeforeTheBlockThatAppliesIt)
{
    const auto noise = scaled (test::randomSignal (2, 20000, 9), 0.05f);

    for (const auto& [from, to] : std::vector<std::pair<int, int>> { { 4, 2 }, { 1, 4 }, { 2, 3 } })
    {
        Limiter limiter;
        set (limiter, Limiter::oversamplingIndex, static_cast<float> (from));
        test::HostSimulator host (limiter, 2, 48000);
        // The report at the starting factor, read before any block.
        const int before = host.getReportedLatency();
        int announced = before;

        const auto out = host.run (noise, { 480 }, false, [&] (int block) {
            if (block == 10)
            {
                set (limiter, Limiter::oversamplingIndex, static_cast<float> (to));
                // Read right after the set, before any block has run.
                announced = host.getReportedLatency();
                EXPECT_EQ (limiter.getOversamplingFactor(), from) << "applied by the next block";
            }
        });

        EXPECT_NE (announced, before);
        // The block delay changes with the factor, so the host clears its queue, resets and primes
        // once.
        EXPECT_EQ (host.restarts, 1);
        EXPECT_EQ (limiter.getOversamplingFactor(), to);
        EXPECT_EQ (host.getReportedLatency(), announced);
        // Measured from sample 12000, well after the change at block 10 (sample 4800).
        EXPECT_EQ (measureDelay (channelOf (noise, 0), out[0], 12000, 1000), announced) << from << " to " << to;
    }
}

// A state loaded between blocks (the host then resets before it asks for the
// latency): the reset takes the waiting changes, so nothing restarts afterwards.
TEST (LimiterTest, AResetTakesTheChangesWaitingForTheNextBlock)
{
    const struct
    {
        int from;
        int to;
        float lookAheadMs;
        // Expected block delay plus latency after the reset: 360 with no block delay at factor 1;
        // 182 + 360 at factor 4; 182 + 3 with no look-ahead.
        int latency;
    } cases[] = {
        { 4, 1, 7.5f, 360 },
        { 1, 4, 7.5f, 37 + 145 + 360 },
        { 4, 4, 0.0f, 37 + 145 + 3 },
    };

    for (const auto& c : cases)
    {
        Limiter limiter;
        set (limiter, Limiter::oversamplingIndex, static_cast<float> (c.from));
        // Prepared at the starting factor; the changes set afterwards wait until the reset below
        // applies them.
        ASSERT_TRUE (limiter.setSignalFormats (makeFormat (2, 48000), makeFormat (2, 48000)));

        set (limiter, Limiter::oversamplingIndex, static_cast<float> (c.to));
        set (limiter, Limiter::lookAheadTimeIndex, c.lookAheadMs);
        limiter.reset();

        const auto info = limiter.getLatencyInfo();
        EXPECT_EQ (info.blockDelay + info.latency, c.latency) << c.from << " to " << c.to;
        EXPECT_EQ (limiter.getOversamplingFactor(), c.to);
    }
}

// A stored value that leaves F and L as they are rebuilds nothing, nor does asking
// again for a factor the resamplers refused: the output is the same as without it.
TEST (LimiterTest, ValuesThatKeepFAndLRebuildNothing)
{
    struct Case
    {
        std::string name;
        double sampleRate;
        // At 48 kHz, 7.51 ms is 360.48 samples and rounds to the same 360 as 7.5 ms; at 200 MHz,
        // 0.0 stays 0.0.
        float lookAheadMs, touchedLookAheadMs;
    };

    const std::vector<Case> cases {
        { "360 samples at 48 kHz", 48000, 7.5f, 7.51f },
        { "factor 4 refused at 200 MHz", 2.0e8, 0.0f, 0.0f },
    };
    const auto material = test::randomSignal (2, 12000, 10);

    for (const auto& c : cases)
    {
        Channels reference;

        for (const bool touch : { false, true })
        {
            Limiter limiter;
            set (limiter, Limiter::inputLevelIndex, 12.0f);
            set (limiter, Limiter::lookAheadTimeIndex, c.lookAheadMs);
            test::HostSimulator host (limiter, 2, c.sampleRate);
            const auto out = host.run (material, { 480 }, false, [&] (int block) {
                if (touch && block == 8)
                {
                    set (limiter, Limiter::lookAheadTimeIndex, c.touchedLookAheadMs);
                    // Factor 4 is asked for again through the parameter object. It is already the
                    // default at 48 kHz and is refused at 200 MHz.
                    limiter.getParameter (Limiter::oversamplingIndex)->setValue (4.0f);
                }
            });

            // The untouched pass gives the reference; the touched pass must match it bit for bit.
            if (! touch)
                reference = out;
            else
                EXPECT_EQ (out, reference) << c.name;
        }
    }
}

TEST (LimiterTest, BypassPassesTheDelayedInputAndStillMeters)
{
    auto input = sine (2, 12000, 1000.0 / 48000.0, 0.6f);
    const auto upper = sine (2, 12000, 5000.0 / 48000.0, 0.35f);
    for (int c = 0; c < 2; ++c)
        kit::add (input.getReadPointer (c), upper.getReadPointer (c), input.getWritePointer (c), 12000);

    for (const int factor : { 1, 4 })
    {
        Limiter limiter;
        RecordingWriter output, gain;
        limiter.addOutputWriter (&output);
        limiter.addGainChangeWriter (&gain);
        set (limiter, Limiter::oversamplingIndex, static_cast<float> (factor));
        // +12 dB of input level, which the bypass checks below show is not applied to the audio.
        set (limiter, Limiter::inputLevelIndex, 12.0f);
        test::HostSimulator host (limiter, 2, 48000);
        const auto delay = static_cast<std::size_t> (host.getReportedLatency());
        const auto out = host.run (input, { 512 }, true);

        // From delay + 300 on, the output must be the delayed input: exact at factor 1, within
        // 5e-3 at factor 4.
        for (std::size_t j = delay + 300; j < out[0].size(); ++j)
            ASSERT_NEAR (out[0][j], input.getReadPointer (0)[j - delay], factor == 1 ? 0.0f : 5e-3f) << "F " << factor << ", sample " << j;

        // Without the input level the material stays below full scale: no gain
        // reduction, and the metered output is the unscaled audio.
        EXPECT_GT (*std::min_element (gain.samples[0].begin(), gain.samples[0].end()), 0.999f) << "F " << factor;
        // The metered output's peak must lie between 0.85 and 1.0, the range of the unscaled sum
        // rather than 12 dB above it.
        EXPECT_GT (output.largestMagnitude(), 0.85f) << "F " << factor;
        EXPECT_LT (output.largestMagnitude(), 1.0f) << "F " << factor;
    }
}

TEST (LimiterTest, WritersGetHostRateBlocksInListOrder)
{
    Limiter limiter;
    RecordingWriter first, second, gain;
    limiter.addOutputWriter (&first);
    limiter.addOutputWriter (&second);
    limiter.addOutputWriter (&first);
    limiter.addGainChangeWriter (&gain);
    // Both entries of the duplicate and the gain writer are counted: 4.
    EXPECT_EQ (limiter.getNumWriters(), 4u);
    ASSERT_TRUE (limiter.setSignalFormats (makeFormat (2, 48000), makeFormat (2, 48000)));
    EXPECT_EQ (limiter.copyOutputFormat().getNumChannels(), 2);
    EXPECT_EQ (limiter.copyOutputFormat().sampleRate, 48000.0);

    // After the first block the upsampler yields 4 x 1024 = 4096 samples a block.
    const auto block = test::randomSignal (2, 1024, 12);
    // The second block's sizes are checked, since the first may come back short.
    limiter.processSignal (block, false);
    limiter.processSignal (block, false);
    EXPECT_EQ (first.blockSizes.back(), 1024);
    EXPECT_EQ (gain.blockSizes.back(), 1024);
    EXPECT_EQ (first.blockSizes.size(), 2 * second.blockSizes.size()) << "a duplicate hears twice";

    limiter.removeOutputWriter (&first);
    limiter.processSignal (block, false);
    // After removal, first gets no new blocks and second gets one more.
    EXPECT_EQ (first.blockSizes.size(), 2 * (second.blockSizes.size() - 1)) << "removal drops every entry";
    EXPECT_EQ (limiter.getNumWriters(), 2u);
}

TEST (LimiterTest, FirstBlocksAfterResetMayBeEmpty)
{
    // At 96 kHz the upsampler holds N - N / 2 + 2 = 74 samples back after a reset.
    Limiter limiter;
    ASSERT_TRUE (limiter.setSignalFormats (makeFormat (2, 96000), makeFormat (2, 96000)));
    // 64 samples are fewer than the 74 held back, so the limiter returns an empty signal with no
    // channels rather than silence.
    const auto first = limiter.processSignal (test::randomSignal (2, 64, 13), false);
    EXPECT_EQ (first.getNumChannels(), 0);
    EXPECT_EQ (first.getNumSamples(), 0);

    // 4096 samples exceed what is held back, so real output with both channels appears.
    const auto later = limiter.processSignal (test::randomSignal (2, 4096, 14), false);
    EXPECT_EQ (later.getNumChannels(), 2);
}

} // namespace rimo::audio
