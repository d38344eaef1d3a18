#include "framework/values/NumericFunctions.h"

#include <cmath>
#include <limits>

namespace rimo
{
namespace
{
    // Converting an out-of-range double to an integer is undefined, so whole
    // values are clamped to the representable range first.
    std::int64_t saturatingInt64 (double wholeValue) noexcept
    {
        constexpr double limit = 9223372036854775808.0; // 2^63

        if (std::isnan (wholeValue))
            return 0;
        if (wholeValue >= limit)
            return std::numeric_limits<std::int64_t>::max();
        if (wholeValue < -limit)
            return std::numeric_limits<std::int64_t>::min();

        return static_cast<std::int64_t> (wholeValue);
    }

    constexpr double twoPi = 6.283185307179586476925286766559;
} // namespace

std::int64_t roundHalfAwayFromZero (double x) noexcept
{
    // std::round, not trunc (x + 0.5): the addition itself rounds just below a half
    // (0.49999999999999994) and above 2^52.
    return saturatingInt64 (std::round (x));
}

std::int64_t roundHalfToEven (double x) noexcept
{
    const double below = std::floor (x);
    const double fraction = x - below;

    if (fraction < 0.5)
        return saturatingInt64 (below);
    if (fraction > 0.5)
        return saturatingInt64 (below + 1.0);

    return saturatingInt64 (std::fmod (below, 2.0) == 0.0 ? below : below + 1.0);
}

float gainToDecibels (float gain, float floorDb) noexcept
{
    if (gain == 0.0f)
        return floorDb;

    const float gainDb = gainToDecibels (gain);
    return gainDb > floorDb ? gainDb : floorDb;
}

float gainToDecibels (float gain) noexcept
{
    return 20.0f * std::log10 (gain);
}

float decibelsToGain (float gainDb) noexcept
{
    return std::pow (10.0f, gainDb / 20.0f);
}

float wrapPhase (float phaseRadians) noexcept
{
    const double phase = phaseRadians;
    const auto turns = static_cast<double> (roundHalfToEven (phase / twoPi));
    return static_cast<float> (phase - twoPi * turns);
}

int nextPowerOfTwo (int n) noexcept
{
    constexpr int largest = 1 << 30;

    if (n > largest)
        return largest;

    int power = 1;
    while (power < n)
        power *= 2;

    return power;
}

int nearestPowerOfTwo (int n) noexcept
{
    if (n <= 0)
        return 0;

    const int above = nextPowerOfTwo (n);
    const int below = above / 2;

    // n - below == above - n is the tie, which goes down.
    return above - n < n - below ? above : below;
}

int integerLog2 (int n) noexcept
{
    int halvings = 0;
    for (; n > 1; n /= 2)
        ++halvings;

    return halvings;
}

} // namespace rimo
