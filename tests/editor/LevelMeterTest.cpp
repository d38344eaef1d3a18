/*
 * Tests LevelMeter, which turns audio into per-hop peak, RMS, held-peak and history readings.
 * Blocks reach it in two ways: analyse treats one block as one hop, while write queues samples
 * that timerCallback later cuts into hops. Each reading is checked after a known number of
 * 960-sample hops (20 ms at 48 kHz), so drop rate, hold time and the 250-entry history can be
 * traced hop by hop. Settings go through the meter's property store and are checked against their
 * clamped ranges. A last test feeds the meter through a Limiter's output writer.
 */
#include "editor/LevelMeter.h"

#include "dsp/Limiter.h"
#include "framework/values/NumericFunctions.h"
#include "tests/support/SignalFormats.h"
#include "tests/support/Sine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rimo::editor
{
namespace
{
    using audio::Signal;
    using test::makeFormat;

    constexpr double twoPi = 2.0 * test::pi;
    constexpr double sampleRate = 48000.0;
    // 960 samples are 20 ms at 48 kHz, so a 5 s hold spans 250 hops and the 48 dB/s drop rate
    // takes 0.96 dB off per hop.
    constexpr int hop = 960;

    /** A stereo sine of frequency in Hz at 48 kHz. */
    Signal<float> sine (int numSamples, float amplitude, double frequency, double phase = 0.0)
    {
        // test::sine takes the frequency as a fraction of the sample rate, so 1000 Hz becomes 1000
        // / 48000 cycles per sample.
        return test::sine (2, numSamples, frequency / sampleRate, amplitude, phase);
    }

    float decibels (float level)
    {
        return gainToDecibels (level);
    }

    /** A stereo meter at 48 kHz measuring sample peak, given one hop at a time. */
    class LevelMeterTest : public ::testing::Test
    {
    protected:
        // The oversampling factor is set before prepare. Every fixture test starts from sample
        // peak, even though the stored measurement-mode default stays true peak.
        void SetUp() override
        {
            meter.setOversamplingFactor (1);
            meter.prepare (makeFormat (2, sampleRate));
        }

        /** Analyses the block as one hop. */
        void feed (const Signal<float>& block)
        {
            meter.analyse (block, 0);
        }

        void feedHops (const Signal<float>& block, int count)
        {
            for (int i = 0; i < count; ++i)
                feed (block);
        }

        /** Writes the block and lets the timer analyse what is queued. */
        void writeAndAnalyse (const Signal<float>& block)
        {
            // As the idle and history tests trace it, the timer takes a hop only while at least
            // one more sample waits behind it. Writing a hop plus one sample therefore yields one
            // hop and leaves one sample queued.
            meter.write (block);
            meter.timerCallback();
        }

        LevelMeter meter;
    };
} // namespace

TEST_F (LevelMeterTest, MeasuresPeakAndRmsOfSines)
{
    struct Case
    {
        const char* name;
        float amplitude;
        float peak;
        float rms;
    };

    // The expected RMS equals the amplitude rather than amplitude / sqrt 2, so a sine must read
    // the same on the RMS display as on the peak display.
    const Case cases[] = { { "0 dBFS", 1.0f, 1.0f, 1.0f },
                           { "-6.02 dBFS", 0.5f, 0.5f, 0.5f },
                           { "-40 dBFS", 0.01f, 0.01f, 0.01f } };

    for (const auto& c : cases)
    {
        // The held-peak check needs reset to clear what the previous case held, or the 0.5 case
        // would still hold 1.0.
        meter.reset();
        feed (sine (hop, c.amplitude, 1000.0));

        for (std::size_t channel = 0; channel < 2; ++channel)
        {
            EXPECT_NEAR (meter.getPeakLevels()[channel], c.peak, 1e-5f) << c.name;
            EXPECT_NEAR (meter.getRmsLevels()[channel], c.rms, 1e-4f) << c.name;
            EXPECT_NEAR (meter.getHeldPeaks()[channel], c.peak, 1e-5f) << c.name;
        }

        EXPECT_NEAR (meter.getOverallPeak(), c.peak, 1e-5f) << c.name;
    }
}

TEST_F (LevelMeterTest, SilenceAfterAPeakFallsByTheDropRatePerHop)
{
    feed (sine (hop, 1.0f, 1000.0));
    ASSERT_FLOAT_EQ (meter.getPeakLevels()[0], 1.0f);

    // 48 dB/s over 20 ms: 0.96 dB per hop.
    const auto fall = static_cast<float> (std::pow (10.0, -0.048));
    float expected = 1.0f;

    for (int i = 0; i < 10; ++i)
    {
        feed (test::constant (2, hop, 0.0f));
        // Each silent hop multiplies the display by 10^-0.048, about 0.8954, so after ten hops 1.0
        // has fallen by 9.6 dB to about 0.331.
        expected *= fall;
        EXPECT_NEAR (meter.getPeakLevels()[0], expected, 1e-6f) << "hop " << i;
        EXPECT_NEAR (meter.getRmsLevels()[1], expected, 1e-4f) << "hop " << i;
    }

    feed (test::constant (2, hop, 0.9f));
    EXPECT_FLOAT_EQ (meter.getPeakLevels()[0], 0.9f) << "a higher value replaces the display at once";
}

TEST_F (LevelMeterTest, TheHeldPeakLastsExactlyTheHoldTime)
{
    struct Case
    {
        float holdSeconds;
        int hopsHeld;
    };

    // The hop of the peak counts; a hold below one hop keeps the newest hop only.
    for (const auto c : { Case { 5.0f, 250 }, Case { 0.1f, 5 }, Case { 0.01f, 1 } })
    {
        meter.setPeakHoldTime (c.holdSeconds);
        meter.reset();
        feed (test::constant (2, hop, 0.8f));

        // With a 5 s hold, the 0.8 hop and the next 249 lower hops all show 0.8, and the 250th
        // lower hop shows its own 0.1. A 0.01 s hold is shorter than the 20 ms hop, so the very
        // next hop already replaces the peak.
        for (int i = 1; i < c.hopsHeld; ++i)
        {
            feed (test::constant (2, hop, 0.1f));
            ASSERT_FLOAT_EQ (meter.getHeldPeaks()[0], 0.8f) << c.holdSeconds << " s, hop " << i;
        }

        feed (test::constant (2, hop, 0.1f));
        EXPECT_FLOAT_EQ (meter.getHeldPeaks()[0], 0.1f) << c.holdSeconds << " s";
    }
}

TEST_F (LevelMeterTest, TheHistoryCoversTheHoldTimeAtEveryRate)
{
    meter.setPeakHoldTime (5.0f);

    // The hop length follows the rate and is read from getBlockSize, while the history keeps 250
    // entries for a 5 s hold at every rate.
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        meter.prepare (makeFormat (2, rate));
        // Right after prepare, every history entry holds the neutral level, which is zero on a
        // level scale.
        const auto neutral = meter.getHistoryBlock();
        ASSERT_EQ (neutral.getNumChannels(), 2) << rate;
        ASSERT_EQ (neutral.getNumSamples(), 250) << rate;

        for (int i = 0; i < 250; ++i)
            ASSERT_EQ (neutral.getReadPointer (1)[i], 0.0f) << rate;

        const int rateHop = meter.getBlockSize();
        // The first write yields one hop of 0.25 and leaves one sample queued. The second adds
        // rateHop samples, so one more hop is taken: that 0.25 sample plus rateHop - 1 samples of
        // 0.5, with a peak of 0.5. Entry 247 stays neutral because only two hops were taken.
        writeAndAnalyse (test::constant (2, rateHop + 1, 0.25f));
        writeAndAnalyse (test::constant (2, rateHop, 0.5f));

        const auto history = meter.getHistoryBlock();
        ASSERT_EQ (history.getNumSamples(), 250) << rate;
        EXPECT_EQ (history.getReadPointer (0)[247], 0.0f) << rate;
        EXPECT_EQ (history.getReadPointer (0)[248], 0.25f) << rate << ": the newest hops last";
        EXPECT_EQ (history.getReadPointer (0)[249], 0.5f) << rate;
    }
}

TEST_F (LevelMeterTest, TheHistoryIsEmptyBeforePrepare)
{
    // Without prepare there is no history, and analyse reports false even for a full stereo hop.
    LevelMeter unprepared;
    EXPECT_FALSE (unprepared.getHistoryBlock().hasData());
    EXPECT_FALSE (unprepared.analyse (test::constant (2, hop, 1.0f), 0));
}

TEST_F (LevelMeterTest, GainChangeShowsTheDeepestGainAndRecoversAtTheDropRate)
{
    // On the gain-change scale the meter shows gain, so neutral is unity and lower values are
    // deeper. The held value is the lowest gain seen, not the highest.
    meter.setMeterScale (LevelMeter::gainChangeScale, -100.0f, -30.0f);
    EXPECT_EQ (meter.getPeakLevels()[0], 1.0f) << "neutral is unity gain";
    EXPECT_EQ (meter.getHistoryBlock().getReadPointer (0)[0], 1.0f);

    feed (test::constant (2, hop, 0.5f));
    EXPECT_FLOAT_EQ (meter.getPeakLevels()[0], 0.5f);
    EXPECT_FLOAT_EQ (meter.getHeldPeaks()[0], 0.5f);

    const auto fall = static_cast<float> (std::pow (10.0, -0.048));
    float expected = 0.5f;

    for (int i = 0; i < 5; ++i)
    {
        feed (test::constant (2, hop, 1.0f));
        // Recovery toward unity shrinks the distance to 1.0 by the fall factor each hop, so 0.5
        // becomes 1 - 0.5 * 0.8954, about 0.552, after the first hop.
        expected = fall * expected + (1.0f - fall);
        EXPECT_NEAR (meter.getPeakLevels()[0], expected, 1e-6f) << "hop " << i;
        EXPECT_FLOAT_EQ (meter.getHeldPeaks()[0], 0.5f) << "the lowest gain within the hold time";
    }

    EXPECT_FALSE (meter.isIdle()) << "a gain meter never goes idle";
}

TEST_F (LevelMeterTest, SilenceMakesTheMeterIdleOnceTheHeldPeakIsGone)
{
    // A 0.04 s hold is two hops. The first write only queues the 0.5 hop. The next call queues 2 *
    // hop + 1 samples, and the timer takes two hops, 0.5 then silence, leaving one sample. The
    // third hop pushes the 0.5 hop out of the hold, and only then does the meter go idle.
    meter.setPeakHoldTime (0.04f);
    meter.write (test::constant (2, hop, 0.5f));
    writeAndAnalyse (test::constant (2, hop + 1, 0.0f));
    EXPECT_FALSE (meter.isIdle()) << "the peak is held for two hops";
    writeAndAnalyse (test::constant (2, hop, 0.0f));
    EXPECT_TRUE (meter.isIdle());
}

TEST_F (LevelMeterTest, HopsOfAnotherChannelCountAreSkipped)
{
    // A mono block does not match the prepared stereo format. Whether analysed directly or queued
    // through write, it changes neither the levels nor the history.
    feed (Signal<float> (1, hop, 1.0f));
    EXPECT_EQ (meter.getPeakLevels(), std::vector<float> (2, 0.0f));
    writeAndAnalyse (Signal<float> (1, hop + 1, 1.0f));
    EXPECT_EQ (meter.getPeakLevels(), std::vector<float> (2, 0.0f));
    EXPECT_EQ (meter.getHistoryBlock().getReadPointer (0)[149], 0.0f);
}

TEST_F (LevelMeterTest, TruePeakFindsThePeakBetweenSamples)
{
    // fs / 4 at 45 degrees: every sample is +-0.7071 (-3.01 dB), the wave reaches 1.0.
    const auto quarterRate = sine (hop, 1.0f, sampleRate / 4.0, twoPi / 8.0);

    // The history's last entry is the peak of the newest hop, here converted to dB.
    const auto newestHopDb = [this] (int channel) {
        const auto history = meter.getHistoryBlock();
        return decibels (history.getReadPointer (channel)[history.getNumSamples() - 1]);
    };

    // At factor 1 only the sample values are seen, giving 0.7071 or -3.01 dB. With factor 4, set
    // before prepare as in SetUp, the measured wave reaches 0 dB on both channels.
    feedHops (quarterRate, 6);
    EXPECT_NEAR (newestHopDb (0), -3.01f, 0.01f);

    meter.setOversamplingFactor (4);
    meter.prepare (makeFormat (2, sampleRate));
    feedHops (quarterRate, 6);
    EXPECT_NEAR (newestHopDb (0), 0.0f, 0.05f);
    EXPECT_NEAR (newestHopDb (1), 0.0f, 0.05f);
}

TEST_F (LevelMeterTest, SettingsAreLimitedToTheirRanges)
{
    struct Case
    {
        const char* name;
        std::int32_t id;
        Variant value;
        std::function<float()> read;
        float expected;
    };

    // Out-of-range values clamp. The low-level scale is limited to 1..64 and read back as its
    // reciprocal, hold time to 0..60 s, drop rate to at least 0 and mid level to -100..0. A value
    // of the wrong type leaves the 48 dB/s default, and a scale index past the list gives a top
    // level of 0.
    const Case cases[] = {
        { "low-level scale 0", LevelMeter::lowLevelScaleId, Variant (std::int32_t { 0 }), [this] { return meter.getLowLevelScale(); }, 1.0f },
        { "low-level scale -3", LevelMeter::lowLevelScaleId, Variant (std::int32_t { -3 }), [this] { return meter.getLowLevelScale(); }, 1.0f },
        { "low-level scale 6", LevelMeter::lowLevelScaleId, Variant (std::int32_t { 6 }), [this] { return meter.getLowLevelScale(); }, 1.0f / 6.0f },
        { "low-level scale 100", LevelMeter::lowLevelScaleId, Variant (std::int32_t { 100 }), [this] { return meter.getLowLevelScale(); }, 1.0f / 64.0f },
        { "hold 120 s", LevelMeter::peakHoldTimeId, Variant (120.0f), [this] { return meter.getPeakHoldTime(); }, 60.0f },
        { "hold -1 s", LevelMeter::peakHoldTimeId, Variant (-1.0f), [this] { return meter.getPeakHoldTime(); }, 0.0f },
        { "hold 10 s", LevelMeter::peakHoldTimeId, Variant (10.0f), [this] { return meter.getPeakHoldTime(); }, 10.0f },
        { "drop rate -5", LevelMeter::dropRateId, Variant (-5.0f), [this] { return meter.getDropRate(); }, 0.0f },
        { "drop rate 96", LevelMeter::dropRateId, Variant (96.0f), [this] { return meter.getDropRate(); }, 96.0f },
        { "drop rate of a wrong type", LevelMeter::dropRateId, Variant (std::int32_t { 7 }), [this] { return meter.getDropRate(); }, 48.0f },
        { "mid level above the top", LevelMeter::midLevelId, Variant (6.0f), [this] { return meter.getMidLevel(); }, 0.0f },
        { "mid level below the floor", LevelMeter::midLevelId, Variant (-120.0f), [this] { return meter.getMidLevel(); }, -100.0f },
        { "mid level -24", LevelMeter::midLevelId, Variant (-24.0f), [this] { return meter.getMidLevel(); }, -24.0f },
        { "sample peak", LevelMeter::measurementModeId, Variant (LevelMeter::MeasurementMode::samplePeak), [this] { return static_cast<float> (meter.getOversamplingFactor()); }, 1.0f },
        { "true peak", LevelMeter::measurementModeId, Variant (LevelMeter::MeasurementMode::truePeak), [this] { return static_cast<float> (meter.getOversamplingFactor()); }, 4.0f },
        { "K-14", LevelMeter::meterScaleId, Variant (LevelMeter::LevelMeterMode::kSystem14), [this] { return meter.getTopLevel(); }, 14.0f },
        { "scale beyond the list", LevelMeter::meterScaleId, Variant (static_cast<LevelMeter::LevelMeterMode> (9)), [this] { return meter.getTopLevel(); }, 0.0f },
    };

    // A default meter supplies each setting's default, which every case restores after its check
    // so the cases stay independent.
    const LevelMeter fresh;

    for (const auto& c : cases)
    {
        meter.getSettings().setProperty (c.id, c.value, true);
        EXPECT_FLOAT_EQ (c.read(), c.expected) << c.name;
        meter.getSettings().setProperty (c.id, fresh.getSettings().getVariant (c.id), true);
    }
}

TEST_F (LevelMeterTest, OffersItsSixSettingsUnderTheirKeys)
{
    // Each persistent key is paired with its property id, in id order.
    const std::vector<std::pair<std::string, std::int32_t>> keys { { "METERSCALE-ID", 0 }, { "MEASUREMENT-MODE", 1 }, { "PEAKHOLDTIME", 2 }, { "DROPRATE", 3 }, { "MIDLEVEL", 4 }, { "LOWLEVELSCALE", 5 } };
    EXPECT_EQ (meter.getPersistentKeys(), keys);

    const auto rows = meter.getPropertyRepresentations();
    ASSERT_EQ (rows.size(), 6u);

    // Each property row carries the id that matches its position.
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ (rows[i]->propertyId, static_cast<std::int32_t> (i));

    EXPECT_EQ (rows[0]->name, "Meter scales");
    EXPECT_EQ (rows[0]->getType(), BasePropertyRepresentation::multipleChoiceKind);
    EXPECT_EQ (rows[5]->name, "Downscaling factor for low levels");
    EXPECT_EQ (rows[5]->getType(), BasePropertyRepresentation::textEditorKind);

    const auto& settings = meter.getSettings();
    // The stored mode stays true peak even though SetUp set the oversampling factor to 1 directly.
    EXPECT_EQ (settings.getProperty<LevelMeter::MeasurementMode> (LevelMeter::measurementModeId), LevelMeter::MeasurementMode::truePeak);
    EXPECT_EQ (settings.getProperty<float> (LevelMeter::midLevelId), -20.0f);
    EXPECT_EQ (settings.getProperty<std::int32_t> (LevelMeter::lowLevelScaleId), 4);
}

TEST_F (LevelMeterTest, ClearingTheHoldClearsTheOverallPeak)
{
    feed (test::constant (2, hop, 0.7f));
    // Releasing the hold with false zeroes the overall peak, which until then keeps the 0.7
    // already seen.
    meter.setHoldPeak (true);
    EXPECT_FLOAT_EQ (meter.getOverallPeak(), 0.7f);
    meter.setHoldPeak (false);
    EXPECT_EQ (meter.getOverallPeak(), 0.0f);
}

TEST (LevelMeterStandaloneTest, IsTheDockablePanelTitledLevelMeter)
{
    LevelMeter meter;
    // The meter is also a DockableComponent, and both title and name are checked through that
    // base.
    const gui::DockableComponent& panel = meter;
    EXPECT_EQ (panel.getTitle(), "Level Meter");
    EXPECT_EQ (panel.getName(), "Level Meter");
}

// The limiter writes its output while it processes; the meter's history then
// holds the per-hop peaks of exactly that output.
TEST (LevelMeterFedByTheLimiterTest, FollowsALevelStepHopByHop)
{
    audio::Limiter limiter;
    limiter.setParameterValue (audio::Limiter::oversamplingIndex, 1.0f, nullptr, false);
    ASSERT_TRUE (limiter.setSignalFormats (makeFormat (2, sampleRate), makeFormat (2, sampleRate)));

    LevelMeter meter;
    meter.setOversamplingFactor (1);
    meter.setPeakHoldTime (5.0f);
    meter.prepare (makeFormat (2, sampleRate));
    // Registering the meter as an output writer lets the limiter write each processed block into
    // it, so the loop only has to call timerCallback.
    limiter.addOutputWriter (&meter);

    std::vector<float> output;
    const int blockSize = 512;

    for (int block = 0; block < 80; ++block)
    {
        const float amplitude = block < 40 ? 0.1f : 0.5f;
        // The phase argument continues the 997 Hz sine across blocks, block * 512 * 2π * 997 /
        // 48000 radians, so the 40 quiet blocks and 40 loud blocks join without a jump.
        const auto y = limiter.processSignal (sine (blockSize, amplitude, 997.0, block * blockSize * twoPi * 997.0 / sampleRate), false);
        output.insert (output.end(), y.getReadPointer (0), y.getReadPointer (0) + y.getNumSamples());
        meter.timerCallback();
    }

    limiter.removeOutputWriter (&meter);

    // Hops taken: every whole hop with at least one sample waiting behind it.
    const int numHops = static_cast<int> ((output.size() - 1) / hop);
    const auto history = meter.getHistoryBlock();
    ASSERT_EQ (history.getNumSamples(), 250);
    ASSERT_GT (numHops, 40);

    for (int h = 0; h < numHops; ++h)
    {
        float peak = 0.0f;

        for (int i = h * hop; i < (h + 1) * hop; ++i)
            peak = std::max (peak, std::abs (output[static_cast<std::size_t> (i)]));

        // The newest hop is history entry 249, so hop h out of numHops sits at 250 - numHops + h.
        EXPECT_FLOAT_EQ (history.getReadPointer (0)[250 - numHops + h], peak) << "hop " << h;
    }

    // The step itself: about -21 dB before it and -7 dB after (output level -1 dB).
    EXPECT_NEAR (decibels (history.getReadPointer (0)[250 - numHops + 5]), -21.0f, 0.1f);
    EXPECT_NEAR (decibels (history.getReadPointer (0)[249]), -7.0f, 0.1f);
}

} // namespace rimo::editor
