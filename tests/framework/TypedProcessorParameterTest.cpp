/*
 * Pins down how TypedProcessorParameter turns incoming floats into its float, int32 or bool field,
 * and how it reports that field back as floats. Each test sets a parameter up with a name, a unit,
 * a range, a default and a last number. It then feeds values through setValue and reads either the
 * typed atomic value or the float getters. Whole types round halves to even and are held in the
 * range, bool tests the rounded number for zero, and NaN is refused.
 */
#include "framework/processor/TypedProcessorParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace rimo::audio
{
namespace
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto int32Min = std::numeric_limits<std::int32_t>::min();
    constexpr auto int32Max = std::numeric_limits<std::int32_t>::max();

    // One setValue input and the value the typed field must hold after it.
    template <typename T>
    struct Case
    {
        float input;
        T expected;
    };

    // The parameter defaults to min, and all cases run in order on the same object, so each result
    // is read after the previous input was stored. The typed value member is checked, not the
    // float from getValue.
    template <typename T>
    void expectStores (T min, T max, const std::vector<Case<T>>& cases)
    {
        TypedProcessorParameter<T> parameter;
        parameter.setUp ("p", "", min, max, min, 0);

        for (const auto& c : cases)
        {
            parameter.setValue (c.input);
            EXPECT_EQ (parameter.value.load(), c.expected)
                << "range " << min << " to " << max << ", input " << c.input;
        }
    }
} // namespace

// Inputs outside 0 to 32, including infinities and the largest finite floats, are held at the
// nearer end. Inputs inside keep their fraction, as 16.25 shows.
TEST (TypedProcessorParameterTest, FloatValuesAreHeldInTheRange)
{
    expectStores<float> (0.0f, 32.0f, {
                                          { 40.0f, 32.0f },
                                          { -1.0f, 0.0f },
                                          { 16.25f, 16.25f },
                                          { 32.0f, 32.0f },
                                          { 0.0f, 0.0f },
                                          { inf, 32.0f },
                                          { -inf, 0.0f },
                                          { 1e30f, 32.0f },
                                          { -1e30f, 0.0f },
                                          { std::numeric_limits<float>::max(), 32.0f },
                                          { -std::numeric_limits<float>::max(), 0.0f },
                                      });
    // A range below zero: -0.5 stays as it is, 0.5 is held at the top 0, and -33 at the bottom
    // -32.
    expectStores<float> (-32.0f, 0.0f, { { -0.5f, -0.5f }, { 0.5f, 0.0f }, { -33.0f, -32.0f } });
}

TEST (TypedProcessorParameterTest, IntValuesRoundHalvesToEvenAndAreHeldInTheRange)
{
    expectStores<std::int32_t> (1, 4, {
                                          { 2.5f, 2 },
                                          { 3.5f, 4 },
                                          { 0.2f, 1 },
                                          { 1.5f, 2 },
                                          { 2.4999f, 2 },
                                          { 2.5001f, 3 },
                                          { 0.5f, 1 },
                                          { 4.5f, 4 },
                                          { 5.0f, 4 },
                                          { -3.0f, 1 },
                                          { inf, 4 },
                                          { -inf, 1 },
                                          { 1e30f, 4 },
                                          { -1e30f, 1 },
                                          { 3e9f, 4 },
                                      });
    // Values a float cannot bring into the int32 range are held at its ends
    // instead of overflowing the conversion.
    expectStores<std::int32_t> (int32Min, int32Max, {
                                                        { -2.5f, -2 },
                                                        { -3.5f, -4 },
                                                        { -0.5f, 0 },
                                                        { 2147483648.0f, int32Max },
                                                        { -2147483648.0f, int32Min },
                                                        { -2147483904.0f, int32Min },
                                                        { 1e30f, int32Max },
                                                        { -1e30f, int32Min },
                                                        { inf, int32Max },
                                                        { -inf, int32Min },
                                                        { 16777216.0f, 16777216 },
                                                    });
}

TEST (TypedProcessorParameterTest, BoolValuesRoundLikeIntsThenTestForZero)
{
    expectStores<bool> (false, true, {
                                         { 0.4f, false },
                                         { 0.6f, true },
                                         { 1.5f, true },
                                         { 0.5f, false },
                                         { -0.5f, false },
                                         { -0.6f, true },
                                         { 2.0f, true },
                                         { 0.0f, false },
                                         { inf, true },
                                         { -inf, true },
                                         { 1e30f, true },
                                         { -1e30f, true },
                                     });
    // The range is applied after the zero test, so a false-to-false range keeps false even for
    // infinity, and a true-to-true range turns 0 into true.
    expectStores<bool> (false, false, { { 1.0f, false }, { inf, false } });
    expectStores<bool> (true, true, { { 0.0f, true } });
}

// Each parameter starts from a default inside its range, and the loop goes through the
// ProcessorParameter base. This checks refusing NaN for all three types: setValue returns false,
// the changed flag stays clear and getValue is unchanged, and the same holds for -nan.
TEST (TypedProcessorParameterTest, NaNIsNeverStored)
{
    TypedProcessorParameter<float> real;
    real.setUp ("f", "", 0.0f, 32.0f, 3.0f, 2);
    TypedProcessorParameter<std::int32_t> whole;
    whole.setUp ("i", "", 1, 4, 3, 0);
    TypedProcessorParameter<bool> toggle;
    toggle.setUp ("b", "", false, true, true, 0);

    for (ProcessorParameter* parameter : std::vector<ProcessorParameter*> { &real, &whole, &toggle })
    {
        const auto before = parameter->getValue();
        EXPECT_FALSE (parameter->setValue (nan)) << parameter->name;
        EXPECT_FALSE (parameter->changed.load()) << parameter->name << ": an ignored value is no change";
        EXPECT_EQ (parameter->getValue(), before) << parameter->name;
        EXPECT_FALSE (parameter->setValue (-nan)) << parameter->name;
        EXPECT_EQ (parameter->getValue(), before) << parameter->name;
    }
}

// setValue returns the changed flag as it was before the call and then sets it, even when the
// value stays 2. exchange(false) reads and clears the flag in one step, so the next setValue again
// sees false.
TEST (TypedProcessorParameterTest, SetValueReturnsThePreviousChangedState)
{
    TypedProcessorParameter<float> parameter;
    parameter.setUp ("f", "dB", 0.0f, 32.0f, 0.0f, 2);
    EXPECT_FALSE (parameter.changed.load()) << "set-up is not a change";

    EXPECT_FALSE (parameter.setValue (1.0f));
    EXPECT_TRUE (parameter.setValue (2.0f));
    EXPECT_TRUE (parameter.changed.exchange (false));
    EXPECT_FALSE (parameter.setValue (2.0f)) << "the flag is set even when the value stays";
    EXPECT_TRUE (parameter.changed.load());
}

// min and max start at -7 so that an unwritten output would show. The int range 1 to 4 comes back
// as 1.0 and 4.0, true comes back as 1.0, and a null max pointer is accepted. A float parameter
// that was never set up reports 0.
TEST (TypedProcessorParameterTest, ReportsTypedFieldsAsFloats)
{
    TypedProcessorParameter<std::int32_t> whole;
    whole.setUp ("Oversampling", "", 1, 4, 4, 0);
    TypedProcessorParameter<bool> toggle;
    toggle.setUp ("Auto", "", false, true, true, 0);
    TypedProcessorParameter<float> real;

    float min = -7.0f;
    float max = -7.0f;
    whole.getRange (&min, &max);
    EXPECT_EQ (min, 1.0f);
    EXPECT_EQ (max, 4.0f);
    EXPECT_EQ (whole.getValue(), 4.0f);
    EXPECT_EQ (whole.getDefaultValue(), 4.0f);
    EXPECT_EQ (toggle.getValue(), 1.0f);
    toggle.getRange (&min, nullptr);
    EXPECT_EQ (min, 0.0f);

    EXPECT_TRUE (whole.isDiscrete);
    EXPECT_TRUE (toggle.isDiscrete);
    EXPECT_FALSE (real.isDiscrete);
    EXPECT_EQ (real.getValue(), 0.0f);
}

} // namespace rimo::audio
