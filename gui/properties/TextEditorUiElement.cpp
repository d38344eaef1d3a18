/*
 * Converts between a stored Variant and the text a row shows. The conversion is chosen by the type
 * the container holds at that moment, not by the representation. The helpers read suggestions and
 * the read-only flag only from a TextEditorRepresentation, and narrow parsed numbers into the
 * stored type by clamping. textOf and valueOf test the same types in the same order, so text read
 * back is parsed into the type it was shown from. Any other type gives an empty text or an empty
 * Variant, which the base class never writes.
 */
#include "gui/properties/TextEditorUiElement.h"

#include "framework/values/Localization.h"
#include "framework/values/NumberText.h"
#include "framework/values/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace rimo::gui
{
namespace
{
    const TextEditorRepresentation* asTextEditor (const BasePropertyRepresentation& representation)
    {
        return dynamic_cast<const TextEditorRepresentation*> (&representation);
    }

    std::vector<std::string> suggestionsOf (const BasePropertyRepresentation& representation)
    {
        const auto* textEditor = asTextEditor (representation);
        return textEditor != nullptr ? textEditor->suggestions : std::vector<std::string>();
    }

    bool isReadOnly (const BasePropertyRepresentation& representation)
    {
        const auto* textEditor = asTextEditor (representation);
        return textEditor != nullptr && textEditor->readOnly;
    }

    juce::String onText() { return files::fromUtf8 (localization::translate ("On")); }
    juce::String offText() { return files::fromUtf8 (localization::translate ("Off")); }

    /** A double narrowed to float; finite values beyond the float range clamp to it. */
    float toFloat (double value)
    {
        // Clamping finite values keeps static_cast from going out of range, which is undefined for
        // doubles beyond the float range; infinities and NaN convert as they are. Example: 1e40
        // becomes the float maximum.
        constexpr double largest = std::numeric_limits<float>::max();
        return static_cast<float> (std::isfinite (value) ? std::clamp (value, -largest, largest) : value);
    }

    template <typename Int>
    Int clampedTo (std::int64_t value)
    {
        // Example for int32: 5000000000 clamps to 2147483647, and -5000000000 clamps to
        // -2147483648.
        return static_cast<Int> (std::clamp<std::int64_t> (value, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max()));
    }

} // namespace

TextEditorUiElement::TextEditorUiElement (PropertyEditor& owner, PropertyContainer* edited,
                                          std::shared_ptr<BasePropertyRepresentation> shown)
    : TextFieldUiElement (owner, edited, shown, suggestionsOf (*shown), isReadOnly (*shown))
{
    // Runs here and not in the base constructor, because textOf and valueOf are virtual and reach
    // this class's overrides only once this part of the object exists.
    updateFromContainer();
}

juce::String TextEditorUiElement::textOf (const Variant& stored) const
{
    // Shows the translated texts, and valueOf treats only the exact translated "On" as true.
    if (stored.is<bool>())
        return stored.get<bool>() ? onText() : offText();
    if (stored.is<double>())
        return juce::String (stored.get<double>());
    if (stored.is<float>())
        return juce::String (stored.get<float>());
    if (stored.is<std::int32_t>())
        return juce::String (stored.get<std::int32_t>());
    if (stored.is<std::uint32_t>())
        return juce::String (stored.get<std::uint32_t>());
    if (stored.is<std::int64_t>())
        return juce::String (static_cast<juce::int64> (stored.get<std::int64_t>()));
    if (stored.is<std::uint64_t>())
        return juce::String (static_cast<juce::uint64> (stored.get<std::uint64_t>()));
    if (stored.is<juce::String>())
        return stored.get<juce::String>();
    if (stored.is<std::string>())
        return files::fromUtf8 (stored.get<std::string>());

    return {};
}

Variant TextEditorUiElement::valueOf (const juce::String& text, const Variant& stored) const
{
    const auto utf8 = text.toStdString();

    if (stored.is<bool>())
        return Variant (text == onText());
    if (stored.is<double>())
        return Variant (text.getDoubleValue());
    if (stored.is<float>())
        return Variant (toFloat (text.getDoubleValue()));
    if (stored.is<std::int32_t>())
        return Variant (clampedTo<std::int32_t> (readLeadingInt64 (utf8)));
    // Parsed as 64 bits and capped at the uint32 maximum, so larger numbers store 4294967295
    // instead of wrapping.
    if (stored.is<std::uint32_t>())
        return Variant (static_cast<std::uint32_t> (std::min<std::uint64_t> (readLeadingUInt64 (utf8), std::numeric_limits<std::uint32_t>::max())));
    if (stored.is<std::int64_t>())
        return Variant (readLeadingInt64 (utf8));
    if (stored.is<std::uint64_t>())
        return Variant (readLeadingUInt64 (utf8));
    if (stored.is<juce::String>())
        return Variant (text);
    if (stored.is<std::string>())
        return Variant (utf8);

    return {};
}

} // namespace rimo::gui
