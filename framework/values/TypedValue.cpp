/*
 * Turns typed text into a setting value: the number read from it, clamped to [minimum, maximum] in
 * double precision, or current when none reads.
 */
#include "framework/values/TypedValue.h"

#include "framework/values/NumberText.h"

#include <algorithm>

namespace rimo
{

float valueFromTypedText (std::string_view text, float current, float minimum, float maximum) noexcept
{
    const auto number = readTypedNumber (text);

    if (! number)
        return current;

    return static_cast<float> (std::clamp (*number, static_cast<double> (minimum), static_cast<double> (maximum)));
}

} // namespace rimo
