/*
 * Works out tick labels and their 0 .. 1 positions for an axis range, given a value mapping and
 * the room the axis has for labels. Each maker turns label size into spacingFraction, the least
 * fraction of the axis between two kept ticks. stepped walks 1-2-5 steps from findStep and finds
 * the step again at each value. decibels places dB levels on a linear amplitude axis, and custom
 * thins a given list. The object keeps only a pointer to the mapping, so the mapping must outlive
 * it.
 */
#include "editor/AxisTicks.h"

#include "framework/values/NumericFunctions.h"

#include <algorithm>
#include <cmath>

namespace rimo::editor
{
namespace
{
    // The quietest level, in dB, that appendDecibelSide tries on each side of zero.
    constexpr int lowestDecibelTick = -96;
    // Float magnitudes stay below about 771 dB; the bound keeps an infinite end
    // from making an endless loop.
    constexpr int highestDecibelTick = 800;

    bool isUsableStep (double step) noexcept
    {
        // Guards every step loop: a zero, negative, infinite or NaN step would never advance.
        return std::isfinite (step) && step > 0.0;
    }

    /** value with decimals places, or as an integer when decimals is 0. Negative
        zero reads as zero. */
    juce::String withDecimals (double value, int decimals)
    {
        if (decimals >= 1)
            return juce::String (value + 0.0, decimals);

        return juce::String (roundHalfAwayFromZero (value));
    }

    /** The next factor of the 1-2-5 cycle for a step that has been multiplied count
        times. */
    double stepFactor (int count) noexcept
    {
        // count 0, 1, 2, 3 give 2, 2.5, 2, 2, so a power-of-ten start runs 1, 2, 5, 10, 20, 50 and
        // repeats every three multiplications.
        return count % 3 == 1 ? 2.5 : 2.0;
    }
}

AxisTicks::AxisTicks (double rangeMinimum, double rangeMaximum, const BaseValueMapping& valueMapping, Room labelRoom)
    : minimum (rangeMinimum),
      maximum (rangeMaximum),
      mapping (&valueMapping),
      room (std::move (labelRoom))
{
}

std::vector<AxisTick> AxisTicks::stepped() const
{
    std::vector<AxisTick> ticks;

    if (! hasRoom() || maximum == minimum)
        return ticks;

    const auto a = mapping->map (minimum);
    const auto b = mapping->map (maximum);
    // labelStep only formats the two end labels for measuring; the wider of them sets the spacing.
    const auto labelStep = findStep (minimum, 0.1);
    const auto spacing = spacingFraction (std::max (room.labelWidth (formatValue (minimum, labelStep)),
                                                    room.labelWidth (formatValue (maximum, labelStep))));
    // Vertical, height 200, font height 12: spacing is 24 / 200 = 0.12, and for identity over 0 ..
    // 100 the step comes out as 20, giving ticks at 0, 20 .. 100.
    auto step = findStep (minimum, spacing);

    if (! std::isfinite (a) || ! std::isfinite (b) || ! isUsableStep (step))
        return ticks;

    // Starts at the multiple of step at or toward zero from minimum; starts below the range are
    // dropped by the position check.
    auto value = std::trunc (minimum / step) * step;

    while (value <= maximum)
    {
        const auto position = static_cast<float> ((mapping->map (value) - a) / (b - a));

        if (position >= 0.0f && position <= 1.0f)
            ticks.emplace_back (formatValue (value, step), position);

        // A value that lands just short of a multiple of the new step would
        // otherwise give two ticks almost on top of each other.
        const auto limit = value + 0.95 * step;
        // The step is found again at each value because a nonlinear mapping needs different steps
        // along the axis.
        step = findStep (value, spacing);

        if (! isUsableStep (step))
            return ticks;

        // next is the following multiple of the new step; if that lands within 95% of the old step
        // from value, one more step is added.
        auto next = (std::trunc (value / step) + 1.0) * step;

        if (next < limit)
            next += step;

        // Stops when value cannot grow, as when step is too small to change a large value in
        // floating point.
        if (! (next > value))
            return ticks;

        value = next;
    }

    return ticks;
}

std::vector<AxisTick> AxisTicks::decibels() const
{
    std::vector<AxisTick> ticks;

    if (! hasRoom() || maximum == minimum)
        return ticks;

    const auto spacing = spacingFraction (room.labelWidth ("-0.0"));
    const auto minimumDb = 20.0f * std::log10 (std::abs (static_cast<float> (minimum)));
    const auto maximumDb = 20.0f * std::log10 (std::abs (static_cast<float> (maximum)));
    const auto span = maximum - minimum;

    // A range that crosses or touches zero gets a tick at zero amplitude, then dB ticks spreading
    // out from it on each side.
    if ((minimum < 0.0) != (maximum < 0.0) || minimum == 0.0 || maximum == 0.0)
    {
        const auto zeroPosition = static_cast<float> (-minimum / span);
        ticks.emplace_back (juce::String (juce::CharPointer_UTF8 ("-\xe2\x88\x9e")), zeroPosition);
        appendDecibelSide (ticks, -1.0, minimumDb, zeroPosition, spacing);
        appendDecibelSide (ticks, 1.0, maximumDb, zeroPosition, spacing);
        return ticks;
    }

    // The dB step is a power of ten near a tenth of the dB one label slot spans: 0.001 .. 1 is -60
    // .. 0 dB; with spacing 0.12 that is 7.2 dB, and log10 of that minus 1 rounds to 0, so 1 dB
    // steps with no decimals.
    const auto sign = minimum > 0.0 ? 1.0 : -1.0;
    const auto step = static_cast<float> (std::pow (10.0, static_cast<double> (roundHalfAwayFromZero (
                                                              static_cast<double> (std::log10 (std::abs (maximumDb - minimumDb) * spacing)) - 1.0))));

    if (! isUsableStep (step))
        return ticks;

    const auto decimals = std::max (0, static_cast<int> (-std::floor (std::log10 (step))));
    const auto stepDb = static_cast<double> (step);
    const auto firstDb = static_cast<double> (std::trunc (minimumDb / step)) * stepDb;
    auto last = -1.0f;

    // sign makes the loop walk from minimumDb toward maximumDb: upward for positive amplitudes,
    // downward for negative ones, where minimum has the larger magnitude.
    for (auto levelDb = firstDb; sign * levelDb < sign * static_cast<double> (maximumDb); levelDb += sign * stepDb)
    {
        const auto value = sign * std::pow (10.0, levelDb / 20.0);
        const auto position = static_cast<float> ((value - minimum) / span);

        // The amplitude axis is linear, so quiet levels crowd together. In the 0.001 .. 1 example,
        // -18 dB lands at 0.125 and is kept after a tick at 0, while -19 dB at 0.111 is not.
        if (position >= 0.0f && position <= 1.0f && std::abs (position - last) > spacing)
        {
            ticks.emplace_back (withDecimals (levelDb, decimals), position);
            last = position;
        }
    }

    return ticks;
}

std::vector<AxisTick> AxisTicks::custom (const std::vector<AxisTick>& candidates) const
{
    std::vector<AxisTick> ticks;

    if (! hasRoom())
        return ticks;

    auto widest = 0.0f;

    for (const auto& tick : candidates)
        widest = std::max (widest, room.labelWidth (tick.label));

    const auto spacing = spacingFraction (widest);
    auto last = -1.0f;

    // Candidates are kept in the given order, each only if more than spacing from the last kept
    // one; nothing sorts them. With last starting at -1, a first candidate at 0 or above is kept
    // for any spacing below 1.
    for (const auto& tick : candidates)
    {
        if (std::abs (tick.position - last) > spacing)
        {
            ticks.push_back (tick);
            last = tick.position;
        }
    }

    return ticks;
}

double AxisTicks::findStep (double value, double wantedFraction) const
{
    const auto a = mapping->map (minimum);
    const auto b = mapping->map (maximum);
    // fractionCovered is the share of the mapped axis between from and from + distance.
    const auto fractionCovered = [&] (double from, double distance) { return (mapping->map (from + distance) - a) / (b - a) - (mapping->map (from) - a) / (b - a); };

    // The first guess is the value span the whole axis would cover at the local slope, rounded to
    // a power of ten and divided by 100: identity over 0 .. 100 covers 1e-5 per 0.001, giving 100
    // and a start of 1, and the loop climbs 2, 5, 10, 20 to reach a wanted fraction of 0.12.
    auto step = std::pow (10.0, static_cast<double> (roundHalfAwayFromZero (std::log10 (0.001 / fractionCovered (value, 0.001)))) - 2.0);

    // An unusable guess skips the loop and is returned as is; stepped checks it with isUsableStep.
    for (int count = 0; isUsableStep (step) && std::abs (fractionCovered (value, step)) < wantedFraction; ++count)
        step *= stepFactor (count);

    return step;
}

juce::String AxisTicks::formatValue (double value, double step)
{
    // Decimals follow the step's first significant digit: 0.05 gives 2, and 20 gives -1, which
    // prints an integer.
    const auto decimals = isUsableStep (step) ? static_cast<int> (-std::floor (std::log10 (step))) : 0;
    return withDecimals (value, decimals);
}

//==============================================================================
bool AxisTicks::hasRoom() const noexcept
{
    return room.width > 0 && room.height > 0;
}

float AxisTicks::spacingFraction (float widestLabelWidth) const
{
    // Horizontal axes need 2.5 widths of the widest label; vertical ones need twice the font
    // height, whatever the label width. A 20 pixel label on a 400 pixel axis gives 0.125.
    if (room.horizontal)
        return widestLabelWidth * 2.5f / static_cast<float> (room.width);

    return room.fontHeight * 2.0f / static_cast<float> (room.height);
}

void AxisTicks::appendDecibelSide (std::vector<AxisTick>& ticks, double sign, double endLevelDb, float zeroPosition,
                                   float spacing) const
{
    const auto span = maximum - minimum;
    // Levels run from -96 dB up to the rounded dB of this side's end, kept within -96 .. 800.
    const auto highest = std::clamp (roundHalfAwayFromZero (endLevelDb), std::int64_t { lowestDecibelTick },
                                     std::int64_t { highestDecibelTick });
    auto last = zeroPosition;

    // Levels rise from the quietest, so positions move away from zeroPosition, where last starts.
    // For range -1 .. 1 with spacing 0.12, the positive side keeps -12, -6 and -2 dB; -13 dB lies
    // at 0.612, not more than 0.12 past 0.5.
    for (auto levelDb = lowestDecibelTick; levelDb <= highest; ++levelDb)
    {
        const auto value = static_cast<float> (sign * static_cast<double> (std::pow (10.0f, static_cast<float> (levelDb) / 20.0f)));
        const auto position = static_cast<float> ((static_cast<double> (value) - minimum) / span);

        if (position >= 0.0f && position <= 1.0f && std::abs (position - last) > spacing)
        {
            ticks.emplace_back (juce::String (levelDb), position);
            last = position;
        }
    }
}

} // namespace rimo::editor
