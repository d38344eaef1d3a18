/*
 * Tests AxisTicks, which turns a value range, a value mapping and the room an axis has into
 * labelled ticks with positions from 0 to 1. Each case builds an AxisTicks from minimum, maximum,
 * mapping and a Room, then asks for stepped, decibel or custom ticks, or calls findStep alone.
 * Here the Room measures labels as 6 px per character and 12 px high, so every spacing in the case
 * comments can be worked by hand. The cases check labels, positions against the mapping, empty and
 * reversed ranges, and zero or negative sizes.
 */
#include "editor/AxisTicks.h"

#include "framework/representations/IdentityValueMapping.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace rimo::editor
{
namespace
{
    /** Labels 6 px per character and 12 px high, so that every spacing can be
        worked out by hand: 2.5 label widths over the width on horizontal axes,
        24 px over the height on vertical ones. */
    AxisTicks::Room roomOf (int width, int height, bool horizontal)
    {
        // With this measure "-1000" is 30 px wide and "-0.0" is 24 px wide, the widths the case
        // comments rely on.
        return { width, height, horizontal, 12.0f, [] (const juce::String& label) { return 6.0f * static_cast<float> (label.length()); } };
    }

    /** Values shown on a square-root scale. */
    class SquareRootMapping : public BaseValueMapping
    {
    public:
        // map and unmap undo each other for values of zero or more, which are the only values
        // these cases use.
        double map (double value) const override { return std::sqrt (value); }
        double unmap (double mapped) const override { return mapped * mapped; }
    };

    std::vector<juce::String> labelsOf (const std::vector<AxisTick>& ticks)
    {
        std::vector<juce::String> labels;

        for (const auto& tick : ticks)
            labels.push_back (tick.label);

        return labels;
    }

    // Cases hold references to these mappings, so the mappings live for the whole test program.
    const IdentityValueMapping identity;
    const SquareRootMapping squareRoot;
} // namespace

TEST (AxisTicksTest, SteppedTicksTakeTheSmallestStepThatKeepsTheSpacing)
{
    const struct
    {
        const char* name;
        double minimum, maximum;
        int width, height;
        bool horizontal;
        const BaseValueMapping& mapping;
        std::vector<const char*> labels;
    } cases[] = {
        // 24 / 200 = 0.12 of 70 needs 8.4: 10.
        { "vertical", 0.0, 70.0, 48, 200, false, identity, { "0", "10", "20", "30", "40", "50", "60", "70" } },
        // 24 / 500 = 0.048 of 70 needs 3.4: 5.
        { "vertical, taller", 0.0, 70.0, 48, 500, false, identity, { "0", "5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55", "60", "65", "70" } },
        // "0" and "70" at steps of 10: 2.5 * 12 / 400 = 0.075 of 70 needs 5.25: 10.
        { "horizontal", 0.0, 70.0, 400, 48, true, identity, { "0", "10", "20", "30", "40", "50", "60", "70" } },
        // "-1000" is 30 px: 2.5 * 30 / 1000 = 0.075 of 700 needs 52.5: 100.
        { "horizontal, wide labels", -1000.0, -300.0, 1000, 48, true, identity, { "-1000", "-900", "-800", "-700", "-600", "-500", "-400", "-300" } },
        // 2.5 * 30 / 2000 = 0.0375 of 700 needs 26.25: 50.
        { "horizontal, wider", -1000.0, -300.0, 2000, 48, true, identity, { "-1000", "-950", "-900", "-850", "-800", "-750", "-700", "-650", "-600", "-550", "-500", "-450", "-400", "-350", "-300" } },
        // 0.12 of 0.75 needs 0.09: 0.1, with one decimal; the range starts between ticks.
        { "decimals", 0.25, 1.0, 48, 200, false, identity, { "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0" } },
        // The step is found anew at each tick: on a square-root scale it grows.
        { "nonlinear mapping", 0.0, 100.0, 48, 200, false, squareRoot, { "0", "2", "5", "10", "20", "40", "60", "100" } },
        // At 40 the step grows from 20 to 50: 50 would stand closer than 0.95 of the old step.
        { "nonlinear mapping, a step that grows", 0.0, 100.0, 48, 150, false, squareRoot, { "0", "5", "10", "20", "40", "100" } },
        { "empty range", 3.0, 3.0, 48, 200, false, identity, {} },
        { "reversed range", 0.0, -30.0, 48, 200, false, identity, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto ticks = AxisTicks (c.minimum, c.maximum, c.mapping, roomOf (c.width, c.height, c.horizontal)).stepped();

        EXPECT_THAT (labelsOf (ticks), ::testing::ElementsAreArray (c.labels.begin(), c.labels.end()));

        // Positions are fractions of the mapped range: on the square-root scale over 0 .. 100, the
        // "40" tick lies at sqrt(40) / 10 ≈ 0.632.
        const auto a = c.mapping.map (c.minimum);
        const auto b = c.mapping.map (c.maximum);
        for (const auto& tick : ticks)
            EXPECT_NEAR (tick.position, (c.mapping.map (tick.label.getDoubleValue()) - a) / (b - a), 1.0e-6) << tick.label;
    }
}

TEST (AxisTicksTest, DecibelTicksKeepTheSpacingOfTheWidestLevel)
{
    const juce::String minusInfinity (juce::CharPointer_UTF8 ("-\xe2\x88\x9e"));
    // Each helper gives the amplitude of a level as 10^(dB/20). below returns the negative
    // amplitude, above the positive one, and at accepts fractional levels; -6 dB is about 0.501.
    const auto below = [] (int levelDb) { return -std::pow (10.0, levelDb / 20.0); };
    const auto above = [] (int levelDb) { return std::pow (10.0, levelDb / 20.0); };
    const auto at = [] (double levelDb) { return std::pow (10.0, levelDb / 20.0); };

    const struct
    {
        const char* name;
        double minimum, maximum;
        int width, height;
        bool horizontal;
        // Each tick's label and the amplitude it stands for.
        std::vector<std::pair<juce::String, double>> ticks;
    } cases[] = {
        // 24 / 200 = 0.12 between levels, outwards from the minus-infinity tick.
        { "across zero", -1.0, 1.0, 48, 200, false, { { minusInfinity, 0.0 }, { "-12", below (-12) }, { "-6", below (-6) }, { "-2", below (-2) }, { "-12", above (-12) }, { "-6", above (-6) }, { "-2", above (-2) } } },
        // "-0.0" is 24 px: 2.5 * 24 / 300 = 0.2.
        { "across zero, horizontal", -1.0, 1.0, 300, 48, true, { { minusInfinity, 0.0 }, { "-7", below (-7) }, { "-1", below (-1) }, { "-7", above (-7) }, { "-1", above (-1) } } },
        { "from zero", 0.0, 1.0, 48, 200, false, { { minusInfinity, 0.0 }, { "-18", above (-18) }, { "-12", above (-12) }, { "-8", above (-8) }, { "-5", above (-5) }, { "-3", above (-3) }, { "-1", above (-1) } } },
        // 60 dB * 0.12 rounds to steps of 1 dB.
        { "positive", 0.001, 1.0, 48, 200, false, { { "-60", above (-60) }, { "-18", above (-18) }, { "-12", above (-12) }, { "-8", above (-8) }, { "-5", above (-5) }, { "-3", above (-3) }, { "-1", above (-1) } } },
        { "positive, horizontal", 0.001, 1.0, 300, 48, true, { { "-60", above (-60) }, { "-13", above (-13) }, { "-7", above (-7) }, { "-3", above (-3) } } },
        { "negative", -1.0, -0.001, 48, 200, false, { { "0", below (0) }, { "-2", below (-2) }, { "-4", below (-4) }, { "-6", below (-6) }, { "-9", below (-9) }, { "-13", below (-13) }, { "-20", below (-20) } } },
        // 6 dB * 0.12 rounds to steps of 0.1 dB, with one decimal.
        { "decimals", 0.5, 1.0, 48, 200, false, { { "-6.0", at (-6.0) }, { "-5.0", at (-5.0) }, { "-4.1", at (-4.1) }, { "-3.3", at (-3.3) }, { "-2.5", at (-2.5) }, { "-1.8", at (-1.8) }, { "-1.1", at (-1.1) }, { "-0.5", at (-0.5) } } },
        { "empty range", 0.5, 0.5, 48, 200, false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // decibels is called with the identity mapping, so expected positions are linear in
        // amplitude.
        const auto ticks = AxisTicks (c.minimum, c.maximum, identity, roomOf (c.width, c.height, c.horizontal)).decibels();

        ASSERT_EQ (ticks.size(), c.ticks.size());

        for (std::size_t i = 0; i < ticks.size(); ++i)
        {
            EXPECT_EQ (ticks[i].label, c.ticks[i].first) << i;
            // In "across zero", the -6 dB tick below zero has amplitude -0.501 and lies at (-0.501
            // + 1) / 2 ≈ 0.249.
            EXPECT_NEAR (ticks[i].position, (c.ticks[i].second - c.minimum) / (c.maximum - c.minimum), 1.0e-5) << i;
        }
    }
}

TEST (AxisTicksTest, CustomTicksSkipThoseTooCloseToTheLastKept)
{
    const struct
    {
        const char* name;
        int width, height;
        bool horizontal;
        std::vector<AxisTick> candidates;
        std::vector<const char*> labels;
    } cases[] = {
        // 24 / 200 = 0.12; a tick past the end still counts.
        { "vertical", 48, 200, false, { { "a", 0.0f }, { "b", 0.1f }, { "c", 0.2f }, { "d", 0.5f }, { "e", 1.2f }, { "f", 1.0f } }, { "a", "c", "d", "e", "f" } },
        // The widest label, 48 px: 2.5 * 48 / 300 = 0.4.
        { "horizontal", 300, 48, true, { { "a", 0.0f }, { "bbbbbbbb", 0.5f }, { "c", 1.0f } }, { "a", "bbbbbbbb", "c" } },
        // 2.5 * 48 / 200 = 0.6.
        { "horizontal, narrower", 200, 48, true, { { "a", 0.0f }, { "bbbbbbbb", 0.5f }, { "c", 1.0f } }, { "a", "c" } },
        { "none", 48, 200, false, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The range 3 .. 3 is empty, yet custom ticks carry their own positions and are still
        // returned.
        const auto ticks = AxisTicks (3.0, 3.0, identity, roomOf (c.width, c.height, c.horizontal)).custom (c.candidates);

        EXPECT_THAT (labelsOf (ticks), ::testing::ElementsAreArray (c.labels.begin(), c.labels.end()));

        for (const auto& tick : ticks)
        {
            const auto candidate = std::find_if (c.candidates.begin(), c.candidates.end(),
                                                 [&] (const AxisTick& t) { return t.label == tick.label; });
            ASSERT_NE (candidate, c.candidates.end());
            // Each kept tick has exactly the position of the candidate with the same label;
            // nothing is moved or clamped, not even "e" at 1.2.
            EXPECT_EQ (tick.position, candidate->position) << tick.label;
        }
    }
}

TEST (AxisTicksTest, NoWidthOrHeightHasNoTicksInAnyMode)
{
    const std::vector<AxisTick> candidates { { "a", 0.5f } };

    // Zero and negative widths and heights, each tried in both orientations.
    for (const auto& [width, height] : { std::pair { 0, 200 }, { 48, 0 }, { -5, 200 }, { 48, -1 } })
    {
        for (const bool horizontal : { false, true })
        {
            SCOPED_TRACE (juce::String (width) + " x " + juce::String (height) + (horizontal ? " horizontal" : " vertical"));
            // The range -1 .. 1 is non-empty, so any emptiness must come from the room alone.
            const AxisTicks rule (-1.0, 1.0, identity, roomOf (width, height, horizontal));

            EXPECT_TRUE (rule.stepped().empty());
            EXPECT_TRUE (rule.decibels().empty());
            EXPECT_TRUE (rule.custom (candidates).empty());
        }
    }
}

// findStep returns the distance from value at which the mapped value has moved by wantedFraction
// of the mapped range, raised to the next 1, 2 or 5 times a power of ten, as the cases show. At 60
// on the square-root scale, sqrt 60 ≈ 7.75 plus 0.12 of 10 gives 8.95, whose square ≈ 80.0 lies 20
// above 60, giving 50. At 0 the same fraction gives 1.2² = 1.44, so 2.
TEST (AxisTicksTest, FindsTheStepThatCoversTheWantedFraction)
{
    const struct
    {
        const char* name;
        double minimum, maximum;
        const BaseValueMapping& mapping;
        double value, wantedFraction, step;
    } cases[] = {
        { "a tenth of 70", 0.0, 70.0, identity, 0.0, 0.1, 10.0 },
        { "a fiftieth of 70", 0.0, 70.0, identity, 35.0, 0.02, 2.0 },
        { "a tenth of 0.75", 0.25, 1.0, identity, 0.25, 0.1, 0.1 },
        { "wider where the square root is flatter", 0.0, 100.0, squareRoot, 60.0, 0.12, 50.0 },
        { "narrow at its start", 0.0, 100.0, squareRoot, 0.0, 0.12, 2.0 },
    };

    // The tolerance scales with the expected step, so steps of 0.1 and 50 are checked to the same
    // relative precision.
    for (const auto& c : cases)
        EXPECT_NEAR (AxisTicks (c.minimum, c.maximum, c.mapping, roomOf (48, 200, false)).findStep (c.value, c.wantedFraction),
                     c.step, c.step * 1.0e-9)
            << c.name;
}

} // namespace rimo::editor
