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

    /** Display and host name, and unit (UTF-8). */
    std::string name;
    std::string unit;

    /** Range and default in the parameter's natural units. */
    float minValue = 0.0f;
    float maxValue = 0.0f;
    float defaultValue = 0.0f;

    /** Digits after the decimal point. */
    std::int32_t decimals = 2;

    /** 0 linear, 1 logarithmic. */
    std::int32_t scaleType = 0;

    /** True when the host steps through whole values. */
    bool isDiscrete = false;

    /** False in the record of an index without a parameter. */
    bool isValid = false;

    /** Host flags. */
    bool isMetaParameter = false;
    bool isAutomatable = true;
};

} // namespace rimo::audio
