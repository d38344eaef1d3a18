/*
 * Checks the limiter's gain stages: coefficients from attack and release times,
 * computePreCompressorGain against a plain-loop reference across block splits, its handling of
 * constant, silent and NaN input, linkChannels against a reference blend, and the bound that
 * combined gain times level stays at or below one. ReferencePreCompressor and referenceLink
 * restate the arithmetic sample by sample so results can be compared exactly. The Channels,
 * toChannels and toSignal helpers convert between nested vectors and Signal blocks.
 */
#include "dsp/GainComputer.h"
#include "tests/support/Channels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace rimo::audio
{
namespace
{
    using test::Channels;
    using test::toChannels;
    using test::toSignal;

    // Each sample is uniform in [0, high), drawn channel after channel from one seeded generator,
    // so a seed always yields the same levels.
    Channels randomLevels (int numChannels, int numSamples, unsigned seed, float high)
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> value (0.0f, high);
        Channels levels (static_cast<std::size_t> (numChannels), std::vector<float> (static_cast<std::size_t> (numSamples)));
        for (auto& channel : levels)
            for (auto& v : channel)
                v = value (random);
        return levels;
    }

    // The pre-compressor written out sample by sample, channel after channel.
    struct ReferencePreCompressor
    {
        // The final bit-for-bit state comparison holds only if these starting values of peak 1,
        // average 0.1 and gain 1 match what PreCompressorState::reset sets.
        explicit ReferencePreCompressor (int numChannels)
            : peak (static_cast<std::size_t> (numChannels), 1.0f),
              average (static_cast<std::size_t> (numChannels), 0.1f),
              gain (static_cast<std::size_t> (numChannels), 1.0f)
        {}

        Channels process (const Channels& env, int start, int count, const PreCompressorCoefficients& k)
        {
            Channels out (env.size(), std::vector<float> (static_cast<std::size_t> (count)));
            // lr is reset only once per call. A release raised on one sample stays in force for
            // later samples and later channels until the next crest above 1 recomputes it, and
            // with autoRelease off it stays at k.release.
            float lr = k.release;

            for (std::size_t c = 0; c < env.size(); ++c)
                for (int j = 0; j < count; ++j)
                {
                    const float m = std::max (env[c][static_cast<std::size_t> (start + j)], k.floor);

                    if (k.autoRelease)
                    {
                        average[c] = (1.0f - k.average) * average[c] + m * k.average;
                        const float pe = peak[c];
                        // The crest ratio is clamped to at least 1. Only above 1 does it speed the
                        // release; e.g. peak 1 over average 0.1 gives lr = min (10 × release, 1).
                        const float ratio = std::max (pe / average[c], 1.0f);
                        if (ratio > 1.0f)
                            lr = std::min (ratio * k.release, 1.0f);
                        // The peak envelope rises at the attack rate and falls at the current
                        // release rate.
                        peak[c] = m > pe ? (1.0f - k.attack) * pe + m * k.attack : (1.0f - lr) * pe + m * lr;
                    }

                    // The target gain brings a level above 1 down to 1, e.g. m = 2 gives 0.5;
                    // levels at or below 1 target unity.
                    const float target = 1.0f / std::max (1.0f, m);
                    const float gs = gain[c];
                    // The gain falls towards a lower target at the attack rate and recovers at the
                    // current release rate.
                    gain[c] = gs > target ? (1.0f - k.attack) * gs + target * k.attack : (1.0f - lr) * gs + target * lr;
                    out[c][static_cast<std::size_t> (j)] = gain[c];
                }

            return out;
        }

        std::vector<float> peak, average, gain;
    };

    Channels referenceLink (const Channels& x, float percent)
    {
        // A NaN percent is not 0 and fails the < 100 test below, so it links fully.
        if (percent == 0.0f || x.size() < 2)
            return x;

        std::vector<float> mono = x[0];
        for (std::size_t c = 1; c < x.size(); ++c)
            for (std::size_t j = 0; j < mono.size(); ++j)
                mono[j] = std::min (mono[j], x[c][j]);

        if (! (percent < 100.0f))
            return Channels (x.size(), mono);

        // A blend of each channel with the per-sample minimum: 50 % with x = 1 and minimum 0.5
        // gives 0.75, as checked below.
        const float a = percent / 100.0f;
        Channels out = x;
        for (std::size_t c = 0; c < x.size(); ++c)
            for (std::size_t j = 0; j < mono.size(); ++j)
                out[c][j] = x[c][j] * (1.0f - a) + mono[j] * a;
        return out;
    }
} // namespace

TEST (GainComputerTest, CoefficientsCoverNinetyPercentOfAStepInTheirTime)
{
    // A coefficient of 1 - 10^(-1 / N) leaves 10 % of a step after N samples. Attack is 2 ms × 192
    // kHz = 384 samples and release is 1 s; the average uses 0.2 s in the expected value whatever
    // times are passed.
    const auto k = PreCompressorCoefficients::make (2.0f, 1000.0f, true, 192000.0);
    EXPECT_FLOAT_EQ (k.attack, static_cast<float> (1.0 - std::pow (10.0, -1.0 / (0.002 * 192000.0))));
    EXPECT_FLOAT_EQ (k.release, static_cast<float> (1.0 - std::pow (10.0, -1.0 / (1.0 * 192000.0))));
    EXPECT_FLOAT_EQ (k.average, static_cast<float> (1.0 - std::pow (10.0, -1.0 / (0.2 * 192000.0))));
    EXPECT_NEAR (k.floor, 1.585e-10f, 1e-13f);
    EXPECT_TRUE (k.autoRelease);

    // A follower started at 0 and driven by 1 reaches 0.9 after the attack time.
    float follower = 0.0f;
    for (int i = 0; i < 384; ++i)
        follower = (1.0f - k.attack) * follower + k.attack;
    EXPECT_NEAR (follower, 0.9f, 1e-4f);
}

// The lanes, the release carried between channels and the state carried between
// blocks, against the sample-by-sample reference, bit for bit.
TEST (GainComputerTest, PreCompressorMatchesTheScalarReference)
{
    struct Case
    {
        std::string name;
        int numChannels;
        bool autoRelease;
        float attackMs, releaseMs;
        float peakStart1, averageStart1; // channel 1's starting state, when it has one
    };

    const std::vector<Case> cases {
        { "mono, auto-release", 1, true, 2.0f, 1000.0f, 1.0f, 0.1f },
        { "stereo, auto-release", 2, true, 2.0f, 1000.0f, 1.0f, 0.1f },
        { "stereo, channel 1 starts below its average", 2, true, 2.0f, 1000.0f, 0.05f, 0.5f },
        { "stereo, fixed release", 2, false, 2.0f, 1000.0f, 1.0f, 0.1f },
        { "three channels, fast times", 3, true, 0.01f, 1.0f, 0.05f, 0.5f },
        { "six channels, slow times", 6, true, 500.0f, 5000.0f, 1.0f, 0.1f },
    };

    // The split sizes cycle, mixing single samples with blocks of 2048 so state is carried across
    // both tiny and large blocks.
    const std::vector<int> splits { 1, 17, 480, 2048, 3, 700 };

    for (const auto& c : cases)
    {
        const int total = 6000;
        auto env = randomLevels (c.numChannels, total, 5, 3.0f);
        // Quiet stretches, so the gains recover and the crest ratio moves.
        for (auto& channel : env)
            for (int j = 2000; j < 3500; ++j)
                channel[static_cast<std::size_t> (j)] *= 0.01f;

        const auto k = PreCompressorCoefficients::make (c.attackMs, c.releaseMs, c.autoRelease, 96000.0);
        ReferencePreCompressor reference (c.numChannels);
        PreCompressorState state;
        state.reset (c.numChannels);

        // Giving channel 1 a different start in both reference and state shows that each channel
        // keeps its own state.
        if (c.numChannels > 1)
        {
            reference.peak[1] = state.peakEnvelope[1] = c.peakStart1;
            reference.average[1] = state.averageLevel[1] = c.averageStart1;
        }

        int start = 0;
        for (std::size_t b = 0; start < total; ++b)
        {
            const int count = std::min (splits[b % splits.size()], total - start);
            const auto expected = reference.process (env, start, count, k);
            const auto actual = toChannels (computePreCompressorGain (toSignal (env, start, count), k, state));

            ASSERT_EQ (actual, expected) << c.name << ", block at " << start;
            start += count;
        }

        EXPECT_EQ (state.gainState, reference.gain) << c.name;
        EXPECT_EQ (state.peakEnvelope, reference.peak) << c.name;
        EXPECT_EQ (state.averageLevel, reference.average) << c.name;
    }
}

TEST (GainComputerTest, PreCompressorFollowsConstantLevels)
{
    const auto k = PreCompressorCoefficients::make (2.0f, 1000.0f, true, 48000.0);
    PreCompressorState state;
    state.reset (1);

    // Silence keeps the gain at 1.0.
    auto silent = computePreCompressorGain (Signal<float> (1, 480, 0.0f), k, state);
    EXPECT_EQ (silent.getReadPointer (0)[479], 1.0f);

    // A held level of 2.0 pulls the gain towards 0.5; the peak gain makes up the rest.
    const Signal<float> loud (1, 4800, 2.0f);
    const auto gain = computePreCompressorGain (loud, k, state);
    // With 50 % peak linking, the combined gain times the level of 2 must be 1 on every sample,
    // even while the pre-compressor gain is still above 0.5.
    const auto combined = computeCombinedGain (loud, gain, 50.0f);

    for (int j = 0; j < 4800; ++j)
    {
        const float gc = gain.getReadPointer (0)[j];
        ASSERT_GE (gc, 0.5f);
        ASSERT_NEAR (combined.getReadPointer (0)[j] * 2.0f, 1.0f, 1e-6f) << "sample " << j;
    }
    EXPECT_NEAR (gain.getReadPointer (0)[4799], 0.5f, 1e-4f);
    // At 48 kHz the 2 ms attack spans 96 samples, leaving 10 % of the drop from 1 to 0.5, i.e.
    // 0.55. By sample 119 the gain must be below that.
    EXPECT_LT (gain.getReadPointer (0)[119], 0.5f + 0.05f);

    // NaN counts as the floor, so the state stays finite.
    Signal<float> bad (1, 4, std::nanf (""));
    computePreCompressorGain (bad, k, state);
    EXPECT_TRUE (std::isfinite (state.gainState[0]));
    EXPECT_TRUE (std::isfinite (state.peakEnvelope[0]));
    EXPECT_TRUE (std::isfinite (state.averageLevel[0]));
}

TEST (GainComputerTest, PreCompressorRefusesStateWithFewerChannels)
{
    PreCompressorState state;
    state.reset (1);
    EXPECT_THROW (computePreCompressorGain (Signal<float> (2, 8, 1.0f), PreCompressorCoefficients::make (2, 1000, true, 48000), state),
                  std::invalid_argument);
    // The refusal leaves the state untouched.
    EXPECT_EQ (state.gainState, std::vector<float> { 1.0f });
}

TEST (GainComputerTest, LinkChannelsBlendsWithTheLowestGain)
{
    const auto gains = randomLevels (3, 37, 9, 1.0f);
    const auto signal = toSignal (gains, 0, 37);

    for (const float percent : { 0.0f, 0.5f, 50.0f, 99.9f, 100.0f, std::nanf ("") })
    {
        const auto linked = linkChannels (signal, percent);
        EXPECT_EQ (toChannels (linked), referenceLink (gains, percent)) << percent << " %";
    }

    // A left-only dip: 100 % gives it to both channels, 0 % to the left only,
    // 50 % halfway.
    Signal<float> stereo (2, 1, 1.0f);
    stereo.getWritePointer (0)[0] = 0.5f;
    EXPECT_EQ (linkChannels (stereo, 100.0f).getReadPointer (1)[0], 0.5f);
    EXPECT_EQ (linkChannels (stereo, 0.0f).getReadPointer (1)[0], 1.0f);
    EXPECT_EQ (linkChannels (stereo, 50.0f).getReadPointer (1)[0], 0.75f);
    EXPECT_EQ (linkChannels (stereo, 50.0f).getReadPointer (0)[0], 0.5f);

    // One channel is unchanged by any percentage.
    const auto mono = toSignal (randomLevels (1, 9, 3, 1.0f), 0, 9);
    EXPECT_EQ (toChannels (linkChannels (mono, 100.0f)), toChannels (mono));
    EXPECT_EQ (toChannels (linkChannels (mono, 30.0f)), toChannels (mono));
}

// Whatever the linking, the combined gain holds every sample at or below full scale.
TEST (GainComputerTest, CombinedGainTimesLevelNeverExceedsOne)
{
    const auto k = PreCompressorCoefficients::make (2.0f, 50.0f, true, 48000.0);

    for (const float compressorLinking : { 0.0f, 50.0f, 100.0f })
        for (const float peakLinking : { 0.0f, 50.0f, 100.0f })
        {
            PreCompressorState state;
            state.reset (2);
            auto env = randomLevels (2, 4096, 13, 8.0f);
            // Zeroing every seventh sample of channel 1 makes the channels differ, so the linking
            // settings change the gains.
            for (std::size_t j = 0; j < 4096; j += 7)
                env[1][j] = 0.0f;
            const auto envSignal = toSignal (env, 0, 4096);

            const auto gc = linkChannels (computePreCompressorGain (envSignal, k, state), compressorLinking);
            const auto g = computeCombinedGain (envSignal, gc, peakLinking);

            for (int c = 0; c < 2; ++c)
                for (int j = 0; j < 4096; ++j)
                {
                    ASSERT_LE (g.getReadPointer (c)[j] * envSignal.getReadPointer (c)[j], 1.0f + 1e-6f)
                        << compressorLinking << " / " << peakLinking << " %, channel " << c << ", sample " << j;
                    // Beyond the product bound, the gain itself never rises above unity.
                    ASSERT_LE (g.getReadPointer (c)[j], 1.0f);
                }
        }
}

} // namespace rimo::audio
