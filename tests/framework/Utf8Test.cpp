/*
 * Checks toUtf8, which encodes UTF-16 text as UTF-8, stops at the first zero unit, and throws
 * std::range_error on a surrogate without its partner.
 */
#include "framework/values/Utf8.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using rimo::files::toUtf8;

// The cases sit on the edges of each encoded length: U+07FF and U+0800 lie between two and three
// bytes, U+FFFF and U+10000 between three and four, and U+10FFFF is at the top.
TEST (Utf8Test, ConvertsEveryEncodedLength)
{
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

    EXPECT_EQ (toUtf8 (std::u16string { u'a', 0, u'\xd800' }), "a") << "only text before the first zero counts";
}
