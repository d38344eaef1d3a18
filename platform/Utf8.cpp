#include "platform/Utf8.h"

#include <stdexcept>
#include <vector>

namespace rimo::platform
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
    text = text.substr (0, text.find (u'\0'));

    std::string out;
    out.reserve (text.size());

    for (std::size_t i = 0; i < text.size(); ++i)
    {
        char32_t unit = text[i];

        if (isHighSurrogate (unit) && i + 1 < text.size() && isLowSurrogate (text[i + 1]))
            unit = 0x10000 + ((unit - 0xd800) << 10) + (static_cast<char32_t> (text[++i]) - 0xdc00);
        else if (isHighSurrogate (unit) || isLowSurrogate (unit))
            throw std::range_error ("toUtf8: unpaired surrogate");

        appendUtf8 (out, unit);
    }

    return out;
}

namespace
{
    constexpr char32_t invalidSequence = 0xffffffff;

    /** The code point of the sequence starting at bytes[i], or invalidSequence for
        the longest invalid start of one; i moves past what was taken. */
    char32_t decodeNext (std::string_view bytes, std::size_t& i) noexcept
    {
        const auto lead = static_cast<unsigned char> (bytes[i++]);

        if (lead < 0x80)
            return lead;

        // The range of the second byte narrows for the leads that could otherwise
        // spell an overlong form, a surrogate or a code beyond U+10FFFF.
        int continuationBytes = 0;
        unsigned char low = 0x80, high = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)       continuationBytes = 1;
        else if (lead >= 0xe0 && lead <= 0xef) continuationBytes = 2;
        else if (lead >= 0xf0 && lead <= 0xf4) continuationBytes = 3;
        else                                   return invalidSequence;

        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;

        char32_t codePoint = lead & (0x3f >> continuationBytes);

        for (int n = 0; n < continuationBytes; ++n, low = 0x80, high = 0xbf)
        {
            if (i >= bytes.size())
                return invalidSequence;

            const auto next = static_cast<unsigned char> (bytes[i]);

            if (next < low || next > high)
                return invalidSequence;

            codePoint = (codePoint << 6) | (next & 0x3f);
            ++i;
        }

        return codePoint;
    }
}

juce::String fromUtf8 (std::string_view bytes)
{
    bytes = bytes.substr (0, bytes.find ('\0'));

    std::vector<juce::juce_wchar> characters;
    characters.reserve (bytes.size() + 1);

    for (std::size_t i = 0; i < bytes.size();)
    {
        const auto codePoint = decodeNext (bytes, i);
        characters.push_back (static_cast<juce::juce_wchar> (codePoint == invalidSequence ? 0xfffd : codePoint));
    }

    characters.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (characters.data()));
}

bool isValidUtf8 (std::string_view bytes) noexcept
{
    for (std::size_t i = 0; i < bytes.size();)
        if (decodeNext (bytes, i) == invalidSequence)
            return false;

    return true;
}

} // namespace rimo::platform
