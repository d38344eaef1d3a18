/*
 * Tests ParameterInfo. A default record describes no parameter: empty, invalid, 2 decimals and
 * automatable. Building one from a parameter copies its description with the range and default as
 * floats, using the default value rather than the current one.
 */
#include "framework/processor/ParameterInfo.h"

#include "framework/processor/BoolProcessorParameter.h"
#include "framework/processor/TypedProcessorParameter.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace rimo::audio
{

TEST (ParameterInfoTest, DefaultIsTheRecordOfAMissingParameter)
{
    const ParameterInfo info;
    EXPECT_EQ (info.name, "");
    EXPECT_EQ (info.unit, "");
    EXPECT_EQ (info.minValue, 0.0f);
    EXPECT_EQ (info.maxValue, 0.0f);
    EXPECT_EQ (info.defaultValue, 0.0f);
    EXPECT_EQ (info.decimals, 2);
    EXPECT_EQ (info.scaleType, 0);
    EXPECT_FALSE (info.isDiscrete);
    EXPECT_FALSE (info.isValid);
    EXPECT_FALSE (info.isMetaParameter);
    EXPECT_TRUE (info.isAutomatable);
}

TEST (ParameterInfoTest, DescribesAParameterAsFloats)
{
    TypedProcessorParameter<std::int32_t> oversampling;
    // Range 1 to 4 with default 4 and 0 decimals, as the checks below confirm.
    oversampling.setUp ("Oversampling", "x", 1, 4, 4, 0);
    oversampling.scaleType = 1;
    oversampling.isMetaParameter = true;
    oversampling.isAutomatable = false;
    // Moving the value to 2 lets the check on defaultValue tell the default from the current
    // value.
    oversampling.setValue (2.0f);

    const ParameterInfo info (oversampling);
    EXPECT_EQ (info.name, "Oversampling");
    EXPECT_EQ (info.unit, "x");
    EXPECT_EQ (info.minValue, 1.0f);
    EXPECT_EQ (info.maxValue, 4.0f);
    EXPECT_EQ (info.defaultValue, 4.0f) << "the default, not the current value";
    EXPECT_EQ (info.decimals, 0);
    EXPECT_EQ (info.scaleType, 1);
    EXPECT_TRUE (info.isDiscrete);
    EXPECT_TRUE (info.isValid);
    EXPECT_TRUE (info.isMetaParameter);
    EXPECT_FALSE (info.isAutomatable);

    BoolProcessorParameter toggle;
    toggle.setUp ("Auto-Release", "", true);
    // The bool's true default and maximum become 1.0f.
    const ParameterInfo boolInfo (toggle);
    EXPECT_EQ (boolInfo.maxValue, 1.0f);
    EXPECT_EQ (boolInfo.defaultValue, 1.0f);
    EXPECT_TRUE (boolInfo.isAutomatable);
}

} // namespace rimo::audio
