/*
 * Checks the UTF conversions. toUtf8 turns UTF-16 into UTF-8 and throws std::range_error on an
 * unpaired surrogate. fromUtf8 turns bytes into a juce::String with U+FFFD in place of invalid
 * sequences, and isValidUtf8 reports whether the bytes are valid. fromTextFileBytes reads UTF-8,
 * or UTF-16 when a byte-order mark names it. In each conversion, a zero unit ends the text.
 */
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using rimo::platform::toUtf8;

TEST (Utf8Test, ConvertsEveryEncodedLength)
{
    // The cases sit at the UTF-8 length boundaries. U+07FF is the largest two-byte code point and
    // U+0800 the smallest three-byte one. U+FFFF is the largest that fits one UTF-16 unit, U+10000
    // the first needing a surrogate pair and four bytes, and U+10FFFF the last. The final case
    // stops at the zero even though the string's length runs past it.
    const struct
    {
        std::u16string text;
        std::string expected;
    } cases[] = {
        { u"", "" },
        { u"/tmp/", "/tmp/" },
        { u"\u00e4", "\xc3\xa4" },
        { u"\u07ff", "\xdf\xbf" },
        { u"\u0800", "\xe0\xa0\x80" },
        { u"\u65e5\u672c", "\xe6\x97\xa5\xe6\x9c\xac" },
        { u"\uffff", "\xef\xbf\xbf" },
        { u"\U00010000", "\xf0\x90\x80\x80" },
        { u"\U0001f3b5x", "\xf0\x9f\x8e\xb5x" },
        { u"\U0010ffff", "\xf4\x8f\xbf\xbf" },
        { std::u16string (u"ab\0cd", 5), "ab" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (toUtf8 (c.text), c.expected);
}

TEST (Utf8Test, UnpairedSurrogatesRaiseTheRangeError)
{
    // Each case has a surrogate without a partner: alone, at the end, before a plain unit, a low
    // one before a high one, or a second high one before a valid pair.
    const std::u16string cases[] = {
        { u'\xd800' },
        { u'\xdc00' },
        { u'a', u'\xd83c' },
        { u'\xd83c', u'a' },
        { u'\xdfb5', u'\xd83c' },
        { u'\xd83c', u'\xd83c', u'\xdfb5' },
    };

    for (const auto& text : cases)
        EXPECT_THROW (toUtf8 (text), std::range_error);

    // The unpaired surrogate comes after a zero, so it is never examined and nothing is thrown.
    EXPECT_EQ (toUtf8 (std::u16string { u'a', 0, u'\xd800' }), "a") << "only text before the first zero counts";
}

TEST (Utf8Test, OutsideBytesBecomeTextWithEachInvalidSequenceReplaced)
{
    using rimo::platform::fromUtf8;
    using rimo::platform::isValidUtf8;

    // A sequence cut short costs one U+FFFD for its whole prefix, so "\xe6\x97x" gives one
    // replacement and then x. When the byte after a lead is already out of range, as in the
    // overlong forms, the surrogate or the value past U+10FFFF, the lead and each following byte
    // are replaced one by one. So "\xf4\x90\x80\x80" gives four.
    const juce::String r = juce::String::charToString (0xfffd);
    const struct
    {
        const char* name;
        std::string bytes;
        juce::String expected;
        bool valid;
    } cases[] = {
        { "empty", "", "", true },
        { "ASCII", "Init", "Init", true },
        { "every encoded length", "\xc3\xa4\xe6\x97\xa5\xf0\x9f\x8e\xb5", juce::String::charToString (0xe4) + juce::String::charToString (0x65e5) + juce::String::charToString (0x1f3b5), true },
        { "a lone continuation byte", "A\x80"
                                      "B",
          "A" + r + "B", false },
        { "two continuation bytes", "\x80\xbf", r + r, false },
        { "a two-byte form cut off at the end", "A\xc3", "A" + r, false },
        { "a three-byte form cut off before ASCII", "\xe6\x97x", r + "x", false },
        { "a four-byte form cut off", "\xf0\x9f\x8e", r, false },
        { "an overlong slash", "\xc0\xaf", r + r, false },
        { "an overlong three-byte zero", "\xe0\x80\x80", r + r + r, false },
        { "a surrogate", "\xed\xa0\x80", r + r + r, false },
        { "beyond U+10FFFF", "\xf4\x90\x80\x80", r + r + r + r, false },
        { "0xFF and 0xFE", "bad\xff\xfename", "bad" + r + r + "name", false },
        { "the last code point", "\xf4\x8f\xbf\xbf", juce::String::charToString (0x10ffff), true },
        { "an encoded U+FFFD", "\xef\xbf\xbd", r, true },
        { "an embedded zero ends the text", std::string ("ab\0cd", 5), "ab", true },
        { "an invalid byte after a zero", std::string ("ab\0\x80", 4), "ab", false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (fromUtf8 (c.bytes), c.expected) << c.name;
        // isValidUtf8 looks past an embedded zero, so "ab\0\x80" converts to "ab" yet is reported
        // invalid.
        EXPECT_EQ (isValidUtf8 (c.bytes), c.valid) << c.name;
    }
}

TEST (Utf8Test, ALongTextAfterAnInvalidByteIsKeptWhole)
{
    // JUCE's own conversion sizes its copy by decoding and then copies the raw
    // bytes, so everything after a stray byte landed past the allocation.
    const auto bytes = "A\x80" + std::string (200000, 'B');
    const auto text = rimo::platform::fromUtf8 (bytes);

    // 200002 is "A", one U+FFFD for the stray byte, and all 200000 B's; a shorter result means
    // text after the invalid byte was lost.
    ASSERT_EQ (text.length(), 200002);
    EXPECT_EQ (text[1], static_cast<juce::juce_wchar> (0xfffd));
    EXPECT_EQ (text.getLastCharacter(), 'B');
}

TEST (Utf8Test, FileBytesAreUtf8OrTheUtf16TheirMarkNames)
{
    const juce::String r = juce::String::charToString (0xfffd);
    // Builds a string from code points, because some expected characters cannot be written as one
    // char literal.
    const auto text = [] (std::initializer_list<juce::juce_wchar> characters) {
        juce::String result;
        for (const auto c : characters)
            result += juce::String::charToString (c);
        return result;
    };

    // Without a mark, the bytes are read as UTF-8. "\xef\xbb\xbf" is the UTF-8 mark and is
    // dropped, while "\xff\xfe" and "\xfe\xff" select little- and big-endian UTF-16. In UTF-16, an
    // unpaired surrogate or a leftover odd byte becomes one U+FFFD, and a zero unit ends the text
    // even when more units follow.
    const struct
    {
        const char* name;
        std::string bytes;
        juce::String expected;
    } cases[] = {
        { "UTF-8 without a mark", "W\xc3\xa4rme", text ({ 'W', 0xe4, 'r', 'm', 'e' }) },
        { "the UTF-8 mark is dropped", "\xef\xbb\xbf"
                                       "A",
          "A" },
        { "a bad byte after the UTF-8 mark", "\xef\xbb\xbf\x80", r },
        { "UTF-16, little-endian", std::string ("\xff\xfe"
                                                "A\0\xe4\0",
                                                6),
          text ({ 'A', 0xe4 }) },
        { "UTF-16, big-endian", std::string ("\xfe\xff"
                                             "\0A\0\xe4",
                                             6),
          text ({ 'A', 0xe4 }) },
        { "a surrogate pair", "\xff\xfe"
                              "\x3c\xd8\xb5\xdf",
          text ({ 0x1f3b5 }) },
        { "an unpaired high surrogate", std::string ("\xff\xfe"
                                                     "\x3c\xd8"
                                                     "A\0",
                                                     6),
          r + "A" },
        { "an unpaired low surrogate", "\xfe\xff"
                                       "\xdf\xb5",
          r },
        { "a lone last byte", std::string ("\xff\xfe"
                                           "A\0"
                                           "B",
                                           5),
          "A" + r },
        { "a zero unit ends the text", std::string ("\xff\xfe"
                                                    "A\0\0\0"
                                                    "B\0",
                                                    8),
          "A" },
        { "a mark alone", "\xff\xfe", "" },
        { "without a mark, zero bytes end UTF-8", std::string ("A\0B\0", 4), "A" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (rimo::platform::fromTextFileBytes (c.bytes), c.expected) << c.name;
}
