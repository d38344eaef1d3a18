#include "framework/values/TypedValue.h"

#include "framework/values/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace rimo
{
namespace
{
    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

    bool isCSpace (char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

    /** The power of ten of the leading digit of a decimal number text that
        from_chars found out of range (the exponent clamped far beyond any double):
        above 0 the number overflowed, otherwise it underflowed. */
    std::int64_t decimalOrder (std::string_view number) noexcept
    {
        std::size_t i = 0;
        std::int64_t wholeDigits = 0;
        std::int64_t zerosAfterPoint = 0;

        while (i < number.size() && number[i] == '0')
            ++i;

        for (; i < number.size() && isDigit (number[i]); ++i)
            ++wholeDigits;

        if (i < number.size() && number[i] == '.')
            for (++i; wholeDigits == 0 && i < number.size() && number[i] == '0'; ++i)
                ++zerosAfterPoint;

        const auto exponentAt = number.find_first_of ("eE");
        constexpr std::int64_t exponentLimit = 1'000'000'000;
        const auto exponent = exponentAt == std::string_view::npos
                                  ? 0
                                  : std::clamp (readLeadingInt64 (number.substr (exponentAt + 1)), -exponentLimit, exponentLimit);

        return (wholeDigits > 0 ? wholeDigits : -zerosAfterPoint) + exponent;
    }
}

std::optional<double> readTypedNumber (std::string_view text) noexcept
{
    const char* p = text.data();
    const char* const end = p + text.size();

    while (p != end && isCSpace (*p))
        ++p;

    bool negative = false;

    if (p != end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';

    // from_chars takes a sign of its own, which would let "--5" through.
    if (p == end || *p == '+' || *p == '-')
        return std::nullopt;

    double magnitude = 0.0;
    const auto [numberEnd, error] = std::from_chars (p, end, magnitude, std::chars_format::general);

    if (error == std::errc::invalid_argument || std::isnan (magnitude))
        return std::nullopt;

    if (error == std::errc::result_out_of_range)
        magnitude = decimalOrder ({ p, static_cast<std::size_t> (numberEnd - p) }) > 0
                        ? std::numeric_limits<double>::infinity()
                        : 0.0;

    return negative ? -magnitude : magnitude;
}

float valueFromTypedText (std::string_view text, float current, float minimum, float maximum) noexcept
{
    const auto number = readTypedNumber (text);

    if (! number)
        return current;

    return static_cast<float> (std::clamp (*number, static_cast<double> (minimum), static_cast<double> (maximum)));
}

} // namespace rimo
