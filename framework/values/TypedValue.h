#pragma once

#include <optional>
#include <string_view>

namespace rimo
{

/** The number a person typed at the start of text, by the classic "C" rules: leading
    white space skipped, an optional sign, then decimal digits with an optional point
    and exponent, or "inf"; whatever follows (a unit, say) is ignored. A number beyond
    the double range reads as infinity of its sign, one too small for it as zero.
    Nothing when no number starts the text or the number is "nan". Any thread; does
    not allocate. */
std::optional<double> readTypedNumber (std::string_view text) noexcept;

/** The value typed text sets a setting with the range [minimum, maximum] to: the
    typed number moved into the range (infinities to its ends), or current when the
    text holds no number. Never NaN when current and the range are finite. Any
    thread; does not allocate. */
float valueFromTypedText (std::string_view text, float current, float minimum, float maximum) noexcept;

} // namespace rimo
