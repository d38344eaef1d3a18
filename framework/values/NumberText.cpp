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
    constexpr int maxDigitsAfterPoint = 60;

    // Every character the "C" locale's isspace accepts, and no others.
    bool isCSpace (char c) noexcept
    {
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
        const bool hexPrefix = end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')
                               && (isHexDigit (p[2]) || p[2] == '.');

        if (hexPrefix)
        {
            const auto result = std::from_chars (p + 2, end, value, std::chars_format::hex);

            if (result.ec != std::errc::invalid_argument)
                return result;
        }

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
            number.magnitude = number.magnitude > (largest - digit) / 10 ? largest : number.magnitude * 10 + digit;
        }

        return number;
    }

    template <typename Int>
    std::string formatIntegerValue (Int value)
    {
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

        if (p == end || ! isDigit (*p))
            throw std::invalid_argument ("parseInt32");
    }

    std::int32_t value = 0;
    const auto result = std::from_chars (p, end, value);

    if (result.ec != std::errc())
        throwFor (result.ec, "parseInt32");

    return value;
}

double parseDouble (const std::string& text)
{
    const char* end = text.data() + text.size();
    const char* p = skipSpace (text.data(), end);

    bool negative = false;

    if (p != end && (*p == '+' || *p == '-'))
    {
        negative = *p == '-';
        ++p;

        if (p != end && (*p == '+' || *p == '-'))
            throw std::invalid_argument ("parseDouble");
    }

    double value = 0.0;
    const auto result = readMagnitude (p, end, value);

    if (result.ec != std::errc())
        throwFor (result.ec, "parseDouble");

    return negative ? -value : value;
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
    constexpr auto largest = static_cast<std::uint64_t> (std::numeric_limits<std::int64_t>::max());

    if (! number.negative)
        return static_cast<std::int64_t> (std::min (number.magnitude, largest));

    // -(2^63) has no positive counterpart, so the minimum is returned directly.
    if (number.magnitude > largest)
        return std::numeric_limits<std::int64_t>::min();

    return -static_cast<std::int64_t> (number.magnitude);
}

std::uint64_t readLeadingUInt64 (std::string_view text) noexcept
{
    const auto number = readLeadingInteger (text);
    return number.negative ? 0 : number.magnitude;
}

} // namespace rimo
