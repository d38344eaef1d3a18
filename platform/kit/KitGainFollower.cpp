#include "platform/kit/Kit.h"
#include "platform/kit/KitDispatch.h"

#include <algorithm>

// Compiled without contraction of multiply-adds (see platform/CMakeLists.txt): the
// recursion must round exactly as its scalar definition on every code path. The
// AVX2 path gains single-instruction selects, which shorten the recursion.
namespace rimo::kit
{
namespace
{
    using Float4 = float __attribute__ ((vector_size (16)));

    constexpr int maxLanes = 4;

    // Levels are held below this, so that an infinite input sample cannot turn the
    // state into NaN.
    constexpr float maxLevel = 1.0e30f;

    // max (level, floor), held at most 1e30; a NaN level counts as the floor.
    template <typename Value>
    inline Value levelAboveFloor (Value level, Value floor, Value highest) noexcept
    {
        return level > floor ? (level < highest ? level : highest) : floor;
    }

    template <bool autoRelease>
    __attribute__ ((always_inline)) inline float runLanes (GainFollowerLane* lanes, int numLanes, int numSamples, const GainFollowerCoefficients& k, float releaseStart) noexcept
    {
        const Float4 one = Float4 {} + 1.0f;
        const Float4 floor = Float4 {} + k.floor;
        const Float4 highest = Float4 {} + maxLevel;
        const Float4 attack = Float4 {} + k.attack;
        const Float4 keepAttack = one - attack;
        const Float4 release = Float4 {} + k.release;
        const Float4 average = Float4 {} + k.average;
        const Float4 keepAverage = one - average;

        // Unused lanes repeat lane 0; their results are dropped.
        const float* level[maxLanes];
        Float4 peak {}, mean {}, gain {};

        for (int l = 0; l < maxLanes; ++l)
        {
            const auto& lane = lanes[l < numLanes ? l : 0];
            level[l] = lane.level;
            peak[l] = lane.peakEnvelope;
            mean[l] = lane.averageLevel;
            gain[l] = lane.gainState;
        }

        Float4 r = Float4 {} + releaseStart;
        Float4 keepRelease = one - r;

        for (int j = 0; j < numSamples; ++j)
        {
            const Float4 input { level[0][j], level[1][j], level[2][j], level[3][j] };
            const Float4 m = levelAboveFloor (input, floor, highest);

            if constexpr (autoRelease)
            {
                // For the positive, finite levels here, peak / mean rounds above 1
                // exactly when peak > mean, and max (quotient, 1) is then the
                // quotient: the comparison runs beside the division instead of
                // after it. 1 - min (raised, 1) is 1 - raised or exactly 0, so it
                // runs beside the minimum instead of after it.
                mean = keepAverage * mean + m * average;
                const Float4 raised = (peak / mean) * release;
                const auto below = raised < one;
                const auto rises = peak > mean;
                r = rises ? (below ? raised : one) : r;
                keepRelease = rises ? (below ? one - raised : Float4 {}) : keepRelease;
                const Float4 rising = keepAttack * peak + m * attack;
                const Float4 falling = keepRelease * peak + m * r;
                peak = m > peak ? rising : falling;
            }

            const Float4 target = one / (one < m ? m : one);
            const Float4 falling = keepAttack * gain + target * attack;
            const Float4 rising = keepRelease * gain + target * r;
            gain = gain > target ? falling : rising;

            for (int l = 0; l < numLanes; ++l)
                lanes[l].gain[j] = gain[l];
        }

        for (int l = 0; l < numLanes; ++l)
        {
            lanes[l].gainState = gain[l];

            if constexpr (autoRelease)
            {
                lanes[l].peakEnvelope = peak[l];
                lanes[l].averageLevel = mean[l];
            }
        }

        return r[numLanes - 1];
    }

    // True when the lane's first sample sets the release coefficient (its peak is
    // above its updated average, see runLanes): the lane then never reads the
    // coefficient the lane before it leaves, so the two can run side by side.
    bool setsReleaseAtFirstSample (const GainFollowerLane& lane, const GainFollowerCoefficients& k) noexcept
    {
        const float m = levelAboveFloor (lane.level[0], k.floor, maxLevel);
        const float mean = (1.0f - k.average) * lane.averageLevel + m * k.average;
        return lane.peakEnvelope > mean;
    }
} // namespace

BRINK_DISPATCHED float followGain (GainFollowerLane* lanes, int numLanes, int numSamples, const GainFollowerCoefficients& coefficients,
                                   float releaseStart) noexcept
{
    if (numLanes <= 0 || numLanes > maxLanes)
        return releaseStart;

    if (! coefficients.autoRelease)
        return runLanes<false> (lanes, numLanes, numSamples, coefficients, coefficients.release);

    return runLanes<true> (lanes, numLanes, numSamples, coefficients, releaseStart);
}

float followGainInOrder (GainFollowerLane* channels, int numChannels, int numSamples, const GainFollowerCoefficients& coefficients,
                         float releaseStart) noexcept
{
    if (numSamples <= 0)
        return releaseStart;

    float release = releaseStart;

    for (int c = 0; c < numChannels;)
    {
        int count = 1;

        while (count < maxLanes && c + count < numChannels
               && (! coefficients.autoRelease || setsReleaseAtFirstSample (channels[c + count], coefficients)))
            ++count;

        release = followGain (channels + c, count, numSamples, coefficients, release);
        c += count;
    }

    return release;
}

} // namespace rimo::kit
