/*
 * Formats and reads numbers with <charconv>, which never looks at the locale. The helpers add what
 * the C library rules expect and from_chars lacks: skipping C white space, a leading plus, and
 * hexadecimal after "0x". The parse functions throw, readTypedNumber returns nothing, and the
 * readLeading functions clamp. For a decimal that from_chars finds out of range, decimalOrder
 * works out from the text whether it overflowed or underflowed, so readTypedNumber can return
 * infinity or zero.
 */
#include "framework/values/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace rimo
{
namespace
{
    // This bounds the precision given to to_chars, so the fixed-size buffer in formatFixed is
    // always large enough.
    constexpr int maxDigitsAfterPoint = 60;

    // Every character the "C" locale's isspace accepts, and no others.
    bool isCSpace (char c) noexcept
    {
        // '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return.
        return c == ' ' || (c >= '\t' && c <= '\r');
    }

    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

    bool isHexDigit (char c) noexcept
    {
        return isDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    const char* skipSpace (const char* p, const char* end) noexcept
    {
        while (p != end && isCSpace (*p))
            ++p;

        return p;
    }

    /** Steps over the sign before a magnitude, telling whether it was a minus;
        nullptr when a second sign follows, which from_chars would take. */
    const char* skipSign (const char* p, const char* end, bool& negative) noexcept
    {
        negative = false;

        if (p != end && (*p == '+' || *p == '-'))
            negative = *p++ == '-';

        // from_chars accepts a minus itself, so "--5" would otherwise read as -5 and then be
        // negated. Returning nullptr makes "+-5" and "--5" fail.
        return p != end && (*p == '+' || *p == '-') ? nullptr : p;
    }

    /** The power of ten of the leading digit of a decimal number text that
        from_chars found out of range (the exponent clamped far beyond any double):
        above 0 the number overflowed, otherwise it underflowed. */
    std::int64_t decimalOrder (std::string_view number) noexcept
    {
        std::size_t i = 0;
        std::int64_t wholeDigits = 0;
        std::int64_t zerosAfterPoint = 0;

        // Leading zeros are skipped, so "00012e400" counts 2 whole digits.
        while (i < number.size() && number[i] == '0')
            ++i;

        for (; i < number.size() && isDigit (number[i]); ++i)
            ++wholeDigits;

        // Zeros after the point count only when there are no whole digits.
        if (i < number.size() && number[i] == '.')
            for (++i; wholeDigits == 0 && i < number.size() && number[i] == '0'; ++i)
                ++zerosAfterPoint;

        const auto exponentAt = number.find_first_of ("eE");
        // readLeadingInt64 already clamps to the 64-bit range. The tighter limit keeps the sum on
        // the return line from overflowing for an exponent such as "e99999999999999999999".
        constexpr std::int64_t exponentLimit = 1'000'000'000;
        const auto exponent = exponentAt == std::string_view::npos
                                  ? 0
                                  : std::clamp (readLeadingInt64 (number.substr (exponentAt + 1)), -exponentLimit, exponentLimit);

        // Only the sign is used. "1e400" gives 1 + 400 = 401, an overflow. "0.001e-400" gives -2 -
        // 400 = -402, an underflow.
        return (wholeDigits > 0 ? wholeDigits : -zerosAfterPoint) + exponent;
    }

    void throwFor (std::errc error, const char* function)
    {
        if (error == std::errc::result_out_of_range)
            throw std::out_of_range (function);

        throw std::invalid_argument (function);
    }

    /** Reads the magnitude after the sign: hexadecimal after "0x" like strtod,
        else decimal, "inf" or "nan". */
    std::from_chars_result readMagnitude (const char* p, const char* end, double& value) noexcept
    {
        // The prefix counts only when a hex digit or point follows, so "0xg" reads as 0 and stops
        // at the x, as strtod does.
        const bool hexPrefix = end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')
                               && (isHexDigit (p[2]) || p[2] == '.');

        if (hexPrefix)
        {
            const auto result = std::from_chars (p + 2, end, value, std::chars_format::hex);

            // If no hex number follows, as in "0x.", the decimal read below returns the leading 0.
            // An out-of-range result is passed on.
            if (result.ec != std::errc::invalid_argument)
                return result;
        }

        // The general format also takes "inf", "infinity" and "nan" in any letter case.
        return std::from_chars (p, end, value, std::chars_format::general);
    }

    /** The sign and the magnitude, clamped to 2^64 - 1, of the leading integer. */
    struct LeadingInteger
    {
        bool negative = false;
        std::uint64_t magnitude = 0;
    };

    LeadingInteger readLeadingInteger (std::string_view text) noexcept
    {
        const char* end = text.data() + text.size();
        const char* p = skipSpace (text.data(), end);
        LeadingInteger number;

        if (p != end && (*p == '+' || *p == '-'))
            number.negative = *p++ == '-';

        constexpr auto largest = std::numeric_limits<std::uint64_t>::max();

        for (; p != end && isDigit (*p); ++p)
        {
            const auto digit = static_cast<std::uint64_t> (*p - '0');
            // Once the magnitude would pass 2^64 - 1 it stays saturated there, because no digit
            // can lower it.
            number.magnitude = number.magnitude > (largest - digit) / 10 ? largest : number.magnitude * 10 + digit;
        }

        return number;
    }

    template <typename Int>
    std::string formatIntegerValue (Int value)
    {
        // 24 characters hold the 20 digits of the largest uint64 or the 19 digits and minus sign
        // of the smallest int64.
        std::array<char, 24> buffer {};
        const auto result = std::to_chars (buffer.data(), buffer.data() + buffer.size(), value);
        return { buffer.data(), result.ptr };
    }
}

std::string formatFixed (double value, int digitsAfterPoint)
{
    const int digits = std::clamp (digitsAfterPoint, 0, maxDigitsAfterPoint);

    // The largest double has 309 digits before the point.
    std::array<char, 320 + maxDigitsAfterPoint> buffer {};
    const auto result = std::to_chars (buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::fixed, digits);
    return { buffer.data(), result.ptr };
}

std::string formatInteger (std::int64_t value) { return formatIntegerValue (value); }
std::string formatInteger (std::uint64_t value) { return formatIntegerValue (value); }

std::int32_t parseInt32 (const std::string& text)
{
    const char* end = text.data() + text.size();
    const char* p = skipSpace (text.data(), end);

    // from_chars takes a minus but no plus.
    if (p != end && *p == '+')
    {
        ++p;

        // A plus must be followed by a digit; otherwise "+-5" would reach from_chars as "-5".
        if (p == end || ! isDigit (*p))
            throw std::invalid_argument ("parseInt32");
    }

    std::int32_t value = 0;
    // Reading stops at the first non-digit, so "12abc" gives 12. "3000000000" reports out of
    // range.
    const auto result = std::from_chars (p, end, value);

    if (result.ec != std::errc())
        throwFor (result.ec, "parseInt32");

    return value;
}

double parseDouble (const std::string& text)
{
    const char* end = text.data() + text.size();
    bool negative = false;
    const char* p = skipSign (skipSpace (text.data(), end), end, negative);

    if (p == nullptr)
        throw std::invalid_argument ("parseDouble");

    double value = 0.0;
    const auto result = readMagnitude (p, end, value);

    if (result.ec != std::errc())
        throwFor (result.ec, "parseDouble");

    // The sign is applied after reading, so "-0" gives -0.0 and "-inf" gives negative infinity.
    return negative ? -value : value;
}

std::optional<double> readTypedNumber (std::string_view text) noexcept
{
    const char* const end = text.data() + text.size();
    bool negative = false;
    const char* p = skipSign (skipSpace (text.data(), end), end, negative);

    if (p == nullptr)
        return std::nullopt;

    double magnitude = 0.0;
    // Only decimal is read, so "0x10" gives 0 and stops at the x.
    const auto [numberEnd, error] = std::from_chars (p, end, magnitude, std::chars_format::general);

    // Any "nan" is rejected, with or without a sign.
    if (error == std::errc::invalid_argument || std::isnan (magnitude))
        return std::nullopt;

    if (error == std::errc::result_out_of_range)
        magnitude = decimalOrder ({ p, static_cast<std::size_t> (numberEnd - p) }) > 0
                        ? std::numeric_limits<double>::infinity()
                        : 0.0;

    return negative ? -magnitude : magnitude;
}

float parseFloat (const std::string& text)
{
    const double value = parseDouble (text);

    // Converting a finite double beyond the float range is undefined behaviour.
    if (std::isfinite (value) && std::abs (value) > static_cast<double> (std::numeric_limits<float>::max()))
        throw std::out_of_range ("parseFloat");

    return static_cast<float> (value);
}

std::int64_t readLeadingInt64 (std::string_view text) noexcept
{
    const auto number = readLeadingInteger (text);
    // The largest int64 is 2^63 - 1; for example "99999999999999999999" clamps to
    // 9223372036854775807.
    constexpr auto largest = static_cast<std::uint64_t> (std::numeric_limits<std::int64_t>::max());

    if (! number.negative)
        return static_cast<std::int64_t> (std::min (number.magnitude, largest));

    // -(2^63) has no positive counterpart, so the minimum is returned directly.
    if (number.magnitude > largest)
        return std::numeric_limits<std::int64_t>::min();

    // The magnitude is at most 2^63 - 1 here, so negating it cannot overflow.
    return -static_cast<std::int64_t> (number.magnitude);
}

std::uint64_t readLeadingUInt64 (std::string_view text) noexcept
{
    const auto number = readLeadingInteger (text);
    // A leading minus gives 0 for any magnitude, "-0" and "-5" alike.
    return number.negative ? 0 : number.magnitude;
}

} // namespace rimo
