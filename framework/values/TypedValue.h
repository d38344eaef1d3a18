#pragma once

#include <string_view>

namespace rimo
{

/** The value typed text sets a setting with the range [minimum, maximum] to: the
    typed number moved into the range (infinities to its ends), or current when the
    text holds no number. Never NaN when current and the range are finite. Any
    thread; does not allocate. */
float valueFromTypedText (std::string_view text, float current, float minimum, float maximum) noexcept;

} // namespace rimo
