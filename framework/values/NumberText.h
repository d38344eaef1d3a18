#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rimo
{

/** Number texts by the classic "C" rules whatever the process locale: a host may
    set a locale with a decimal comma, and stored files must read the same
    everywhere. Any thread; the text results allocate. */

/** Fixed-point text with the given digits after the point, like printf's "%.*f"
    in the "C" locale ("%f" for six digits); "inf", "-inf", "nan" for non-finite
    values. */
std::string formatFixed (double value, int digitsAfterPoint = 6);

/** Decimal digits, a leading "-" for negative values. */
std::string formatInteger (std::int64_t value);

/** Decimal digits. */
std::string formatInteger (std::uint64_t value);

/** Reads a 32-bit signed integer like std::stoi in the "C" locale: leading white
    space is skipped, then an optional sign and decimal digits; the rest of the text
    is ignored. Throws std::invalid_argument when no number starts the text and
    std::out_of_range when it does not fit 32 bits. */
std::int32_t parseInt32 (const std::string& text);

/** Reads a double like std::stod in the "C" locale (decimal or hexadecimal
    digits, exponent, "inf", "nan"; the rest of the text ignored). Throws
    std::invalid_argument when no number starts the text and std::out_of_range when
    the value overflows or underflows a double. */
double parseDouble (const std::string& text);

/** The number a person typed at the start of text: leading white space skipped,
    an optional sign, then decimal digits with an optional point and exponent, or
    "inf"; whatever follows (a unit, say) is ignored. A number beyond the double
    range reads as infinity of its sign, one too small for it as zero. Nothing when
    no number starts the text or the number is "nan". Does not allocate. */
std::optional<double> readTypedNumber (std::string_view text) noexcept;

/** parseDouble rounded to float; a finite value beyond the float range throws
    std::out_of_range instead of being converted. */
float parseFloat (const std::string& text);

/** The leading decimal integer of text by the C library's atol rules: leading
    white space, an optional sign, then digits up to the first other character; no
    digits read as 0. A number beyond the 64-bit range clamps to it instead of
    overflowing. Does not allocate. */
std::int64_t readLeadingInt64 (std::string_view text) noexcept;

/** readLeadingInt64's number clamped to the unsigned 64-bit range: a negative
    number reads as 0. Does not allocate. */
std::uint64_t readLeadingUInt64 (std::string_view text) noexcept;

} // namespace rimo
