/*
 * Copies one parameter's descriptive fields, default and decimals into a plain record marked
 * valid, which callers keep by value.
 */
#include "framework/processor/ParameterInfo.h"

#include "framework/processor/ProcessorParameter.h"

namespace rimo::audio
{

ParameterInfo::ParameterInfo (const ProcessorParameter& parameter)
    : name (parameter.name),
      unit (parameter.unit),
      defaultValue (parameter.getDefaultValue()),
      decimals (parameter.getDecimals()),
      scaleType (parameter.scaleType),
      isDiscrete (parameter.isDiscrete),
      isValid (true),
      isMetaParameter (parameter.isMetaParameter),
      isAutomatable (parameter.isAutomatable)
{
    // Range filled through getRange, which converts the typed parameter's bounds to float.
    parameter.getRange (&minValue, &maxValue);
}

} // namespace rimo::audio
