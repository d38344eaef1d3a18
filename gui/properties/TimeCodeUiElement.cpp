/*
 * Maps 64-bit sample positions to clock text and back, using the representation's sample rate,
 * captured once at construction, and a default-constructed TimeFormat.
 */
#include "gui/properties/TimeCodeUiElement.h"

#include "framework/values/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace rimo::gui
{

TimeCodeUiElement::TimeCodeUiElement (PropertyEditor& owner, PropertyContainer* edited, std::shared_ptr<TimeCodeRepresentation> shown)
    : TextFieldUiElement (owner, edited, shown, {}, false),
      sampleRate (shown->sampleRate)
{
    updateFromContainer();
}

juce::String TimeCodeUiElement::textOf (const Variant& stored) const
{
    if (stored.is<std::int64_t>())
        return files::fromUtf8 (formatTimeText (stored.get<std::int64_t>(), sampleRate, timeFormat));

    if (stored.is<std::uint64_t>())
    {
        constexpr std::uint64_t largest = std::numeric_limits<std::int64_t>::max();
        // Unsigned positions above the int64 maximum are capped there, because formatTimeText is
        // given a signed position.
        const auto position = static_cast<std::int64_t> (std::min (stored.get<std::uint64_t>(), largest));
        return files::fromUtf8 (formatTimeText (position, sampleRate, timeFormat));
    }

    return {};
}

Variant TimeCodeUiElement::valueOf (const juce::String& text, const Variant& stored) const
{
    const bool isSigned = stored.is<std::int64_t>();

    if (! (isSigned || stored.is<std::uint64_t>()))
        return {};

    std::int64_t position = 0;

    // Text that does not parse gives an empty value, so applying leaves the property unchanged.
    if (! parseTimeText (text.toStdString(), sampleRate, timeFormat, position))
        return {};

    if (isSigned)
        return Variant (position);

    // Negative positions are raised to 0 before the unsigned cast, which would otherwise wrap them
    // to a huge position.
    return Variant (static_cast<std::uint64_t> (std::max<std::int64_t> (position, 0)));
}

} // namespace rimo::gui
