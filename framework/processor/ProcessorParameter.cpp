/*
 * Builds a parameter's display text, either through its optional text function or as a fixed-point
 * number followed by the unit, and makes text functions that pick from a list by rounded value.
 */
#include "framework/processor/ProcessorParameter.h"

#include "framework/values/Localization.h"
#include "framework/values/NumberText.h"

#include <cmath>
#include <utility>

namespace rimo::audio
{

ProcessorParameter::ProcessorParameter (bool discrete) noexcept
    : isDiscrete (discrete)
{
}

std::string ProcessorParameter::getText (float value) const
{
    if (valueToText)
        return valueToText (value);

    // With 2 decimals and unit "dB", 1.5 gives "1.50 dB"; an empty unit still leaves the trailing
    // blank.
    return formatFixed (value, getDecimals()) + " " + unit;
}

ProcessorParameter::ValueToText ProcessorParameter::makeChoiceText (std::vector<std::string> texts)
{
    return [texts = std::move (texts)] (float value) {
        // Compared in floating point, so huge values and NaN never reach an integer conversion.
        const auto index = std::nearbyint (static_cast<double> (value));

        if (index >= 0.0 && index < static_cast<double> (texts.size()))
            return texts[static_cast<std::size_t> (index)];

        return localization::translate ("Invalid");
    };
}

} // namespace rimo::audio
