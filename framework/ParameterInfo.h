#pragma once

#include <cstdint>
#include <string>

namespace rimo::audio
{

class ProcessorParameter;

/** A plain description of one parameter, returned by value. */
struct ParameterInfo
{
    /** The record of an index without a parameter: empty texts, zero values,
        2 decimals, not valid, automatable. */
    ParameterInfo() = default;

    /** The description of parameter, marked valid. Any thread; allocates. */
    explicit ParameterInfo (const ProcessorParameter& parameter);

    std::string name;
    std::string unit;
    float minValue = 0.0f;
    float maxValue = 0.0f;
    float defaultValue = 0.0f;
    std::int32_t decimals = 2;
    std::int32_t scaleType = 0;
    bool isDiscrete = false;
    bool isValid = false;
    bool isMetaParameter = false;
    bool isAutomatable = true;
};

} // namespace rimo::audio
