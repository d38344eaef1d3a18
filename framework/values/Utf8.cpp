/*
 * Converts UTF-16 text to UTF-8 bytes and UTF-8 bytes to juce::String. toUtf8 stops at the first
 * null unit and joins each high/low surrogate pair into one code point. appendUtf8 then writes
 * each code point in one to four bytes, chosen by its size. A lone surrogate throws
 * std::range_error, and nothing is returned for that text.
 */
#include "framework/values/Utf8.h"

#include <stdexcept>

namespace rimo::files
{
namespace
{
    bool isHighSurrogate (char32_t unit) noexcept { return unit >= 0xd800 && unit <= 0xdbff; }
    bool isLowSurrogate (char32_t unit) noexcept  { return unit >= 0xdc00 && unit <= 0xdfff; }

    void appendUtf8 (std::string& out, char32_t codePoint)
    {
        const auto byte = [&out] (char32_t value) { out.push_back (static_cast<char> (value)); };

        if (codePoint < 0x80)
        {
            byte (codePoint);
        }
        else if (codePoint < 0x800)
        {
            byte (0xc0 | (codePoint >> 6));
            byte (0x80 | (codePoint & 0x3f));
        }
        else if (codePoint < 0x10000)
        {
            byte (0xe0 | (codePoint >> 12));
            byte (0x80 | ((codePoint >> 6) & 0x3f));
            byte (0x80 | (codePoint & 0x3f));
        }
        else
        {
            byte (0xf0 | (codePoint >> 18));
            byte (0x80 | ((codePoint >> 12) & 0x3f));
            byte (0x80 | ((codePoint >> 6) & 0x3f));
            byte (0x80 | (codePoint & 0x3f));
        }
    }
}

std::string toUtf8 (std::u16string_view text)
{
    // Text after an embedded null is dropped, so u"ab\0cd" converts as "ab".
    text = text.substr (0, text.find (u'\0'));

    std::string out;
    // One byte per unit is reserved; text outside ASCII grows the string past it.
    out.reserve (text.size());

    for (std::size_t i = 0; i < text.size(); ++i)
    {
        char32_t unit = text[i];

        // Example: the pair 0xd83d 0xde00 gives 0x10000 + (0x3d << 10) + 0x200 = 0x1f600, which
        // the four-byte branch writes; ++i skips the low unit.
        if (isHighSurrogate (unit) && i + 1 < text.size() && isLowSurrogate (text[i + 1]))
            unit = 0x10000 + ((unit - 0xd800) << 10) + (static_cast<char32_t> (text[++i]) - 0xdc00);
        else if (isHighSurrogate (unit) || isLowSurrogate (unit))
            throw std::range_error ("toUtf8: unpaired surrogate");

        appendUtf8 (out, unit);
    }

    return out;
}

juce::String fromUtf8 (const std::string& bytes)
{
    return juce::String::fromUTF8 (bytes.c_str());
}

} // namespace rimo::files
