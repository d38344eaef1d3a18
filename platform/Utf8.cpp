/*
 * Converts between UTF-16, UTF-8 and juce::String while checking every sequence. Per-sequence
 * decoders advance an index and return invalidSequence on bad input; decodeAll runs one over a
 * whole text and substitutes U+FFFD, and stringOf hands the result to juce::String as
 * zero-terminated UTF-32. toUtf8 instead throws on an unpaired surrogate. fromTextFileBytes picks
 * UTF-8 or UTF-16 by the byte-order mark before decoding.
 */
#include "platform/Utf8.h"

#include <stdexcept>
#include <vector>

namespace rimo::platform
{
namespace
{
    // Above every code point, so no decoded result can equal it.
    constexpr char32_t invalidSequence = 0xffffffff;
    constexpr juce::juce_wchar replacementCharacter = 0xfffd;

    bool isHighSurrogate (char32_t unit) noexcept { return unit >= 0xd800 && unit <= 0xdbff; }
    bool isLowSurrogate (char32_t unit) noexcept { return unit >= 0xdc00 && unit <= 0xdfff; }

    // Expects a code point of at most U+10FFFF and writes 1 to 4 bytes by its range; U+00E9 gives
    // 0xC3 0xA9, as 0xE9 >> 6 is 3 and 0xE9 & 0x3F is 0x29.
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

    /** The code point of the sequence starting at text[i], or invalidSequence for
        an unpaired surrogate; i moves past what was taken. */
    char32_t decodeNextUtf16 (std::u16string_view text, std::size_t& i) noexcept
    {
        const char32_t unit = text[i++];

        if (isHighSurrogate (unit) && i < text.size() && isLowSurrogate (text[i]))
            return 0x10000 + ((unit - 0xd800) << 10) + (static_cast<char32_t> (text[i++]) - 0xdc00);

        // Only one unit is taken for an unpaired surrogate, so the unit after it is decoded on its
        // own.
        return isHighSurrogate (unit) || isLowSurrogate (unit) ? invalidSequence : unit;
    }

    /** The code point of the sequence starting at bytes[i], or invalidSequence for
        the longest invalid start of one; i moves past what was taken. */
    char32_t decodeNextUtf8 (std::string_view bytes, std::size_t& i) noexcept
    {
        const auto lead = static_cast<unsigned char> (bytes[i++]);

        if (lead < 0x80)
            return lead;

        // The range of the second byte narrows for the leads that could otherwise
        // spell an overlong form, a surrogate or a code beyond U+10FFFF.
        int continuationBytes = 0;
        unsigned char low = 0x80, high = 0xbf;

        // 0xC0 and 0xC1 could only start overlong forms and 0xF5 to 0xFF codes beyond U+10FFFF, so
        // they and stray continuation bytes 0x80 to 0xBF are rejected as one-byte invalid
        // sequences.
        if (lead >= 0xc2 && lead <= 0xdf)
            continuationBytes = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
            continuationBytes = 2;
        else if (lead >= 0xf0 && lead <= 0xf4)
            continuationBytes = 3;
        else
            return invalidSequence;

        // E0 needs A0 to BF (else overlong), ED needs 80 to 9F (else a surrogate), F0 needs 90 to
        // BF (else overlong), F4 needs 80 to 8F (else beyond U+10FFFF).
        if (lead == 0xe0)
            low = 0xa0;
        if (lead == 0xed)
            high = 0x9f;
        if (lead == 0xf0)
            low = 0x90;
        if (lead == 0xf4)
            high = 0x8f;

        // 0x3F >> n keeps the payload bits of the lead: 5 for a two-byte form, 4 for three bytes,
        // 3 for four.
        char32_t codePoint = lead & (0x3f >> continuationBytes);

        // The narrowed range applies only to the first continuation byte; the loop's increment
        // resets it to 80 to BF for the rest.
        for (int n = 0; n < continuationBytes; ++n, low = 0x80, high = 0xbf)
        {
            if (i >= bytes.size())
                return invalidSequence;

            const auto next = static_cast<unsigned char> (bytes[i]);

            // i is not advanced past the bad byte, so it begins the next sequence: "\xE2\x41"
            // gives U+FFFD then 'A'.
            if (next < low || next > high)
                return invalidSequence;

            codePoint = (codePoint << 6) | (next & 0x3f);
            ++i;
        }

        return codePoint;
    }

    /** Decodes each sequence of text in turn, an invalid one as U+FFFD. */
    template <typename Text, typename Decoder>
    std::vector<juce::juce_wchar> decodeAll (Text text, Decoder decodeNext)
    {
        std::vector<juce::juce_wchar> characters;
        // One character per unit at most, plus room for a trailing U+FFFD from fromUtf16 and the
        // terminator stringOf appends.
        characters.reserve (text.size() + 2);

        for (std::size_t i = 0; i < text.size();)
        {
            const auto codePoint = decodeNext (text, i);
            characters.push_back (codePoint == invalidSequence ? replacementCharacter : static_cast<juce::juce_wchar> (codePoint));
        }

        return characters;
    }

    juce::String stringOf (std::vector<juce::juce_wchar> characters)
    {
        // The terminator CharPointer_UTF32 stops at; callers have already cut their input at the
        // first zero, so no zero occurs earlier.
        characters.push_back (0);
        return juce::String (juce::CharPointer_UTF32 (characters.data()));
    }

    /** UTF-16 bytes of the given byte order, up to the first zero unit. */
    juce::String fromUtf16 (std::string_view bytes, bool bigEndian)
    {
        std::u16string units;
        units.reserve (bytes.size() / 2);

        // An odd last byte is not paired here; it becomes U+FFFD below, unless a zero unit ended
        // the text before it.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        {
            const auto first = static_cast<unsigned char> (bytes[i]);
            const auto second = static_cast<unsigned char> (bytes[i + 1]);
            units.push_back (static_cast<char16_t> (bigEndian ? (first << 8) | second : (second << 8) | first));
        }

        const auto end = units.find (u'\0');
        auto characters = decodeAll (std::u16string_view (units).substr (0, end), decodeNextUtf16);

        if (end == std::u16string::npos && bytes.size() % 2 != 0)
            characters.push_back (replacementCharacter);

        return stringOf (std::move (characters));
    }
}

std::string toUtf8 (std::u16string_view text)
{
    // Cut at the first zero unit, as the other conversions cut.
    text = text.substr (0, text.find (u'\0'));

    std::string out;
    out.reserve (text.size());

    for (std::size_t i = 0; i < text.size();)
    {
        const auto codePoint = decodeNextUtf16 (text, i);

        if (codePoint == invalidSequence)
            throw std::range_error ("toUtf8: unpaired surrogate");

        appendUtf8 (out, codePoint);
    }

    return out;
}

juce::String fromUtf8 (std::string_view bytes)
{
    return stringOf (decodeAll (bytes.substr (0, bytes.find ('\0')), decodeNextUtf8));
}

juce::String fromTextFileBytes (std::string_view bytes)
{
    const auto startsWith = [bytes] (std::string_view mark) { return bytes.substr (0, mark.size()) == mark; };

    // EF BB BF is the UTF-8 mark and is dropped; FF FE selects little-endian and FE FF big-endian
    // UTF-16.
    if (startsWith ("\xef\xbb\xbf"))
        return fromUtf8 (bytes.substr (3));

    if (startsWith ("\xff\xfe") || startsWith ("\xfe\xff"))
        return fromUtf16 (bytes.substr (2), startsWith ("\xfe\xff"));

    return fromUtf8 (bytes);
}

bool isValidUtf8 (std::string_view bytes) noexcept
{
    // Stops at the first invalid sequence; a zero byte is a valid one-byte sequence.
    for (std::size_t i = 0; i < bytes.size();)
        if (decodeNextUtf8 (bytes, i) == invalidSequence)
            return false;

    return true;
}

} // namespace rimo::platform
