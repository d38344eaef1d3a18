/*
 * Tests the bounds checked before XML from outside is parsed. measureXmlNestingDepth reports the
 * deepest element nesting, and parseUntrustedXml returns null for text over the byte or depth
 * limit of XmlBounds, or for text holding a document type or entity declaration.
 */
#include "framework/streams/UntrustedXml.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace rimo
{
namespace
{
    std::string repeat (const std::string& text, int times)
    {
        std::string result;
        for (int i = 0; i < times; ++i)
            result += text;
        return result;
    }
}

// Declarations, comments, CDATA and markup inside quoted attribute values open no element. Closing
// tags without an opening one do not take the depth below zero, and unclosed elements still count.
TEST (UntrustedXmlTest, CountsNestingAsAnXmlParserOpensElements)
{
    const std::pair<std::string, int> cases[] = {
        { "", 0 },
        { "<a/>", 1 },
        { "<a><b/><c></c></a>", 2 },
        { "<?xml version=\"1.0\"?><!DOCTYPE a><a/>", 1 },
        { "<a><!-- <b><c> --></a>", 1 },
        { "<a><![CDATA[<b><c>]]></a>", 1 },
        { "<a b=\"<c>\" d='/>'><e/></a>", 2 },
        { "<a><b><c>", 3 },
        { "</a></a><b/>", 1 },
        { repeat ("<a>", 100000), 100000 },
    };

    for (const auto& [xml, depth] : cases)
        EXPECT_EQ (measureXmlNestingDepth (xml), depth) << xml.substr (0, 40);
}

TEST (UntrustedXmlTest, ParsesWithinTheBoundsOnly)
{
    // 64 is the byte limit: the 64-byte case with 57 x characters parses and the 65-byte one does
    // not. 3 is the deepest nesting allowed.
    const XmlBounds bounds { 64, 3 };
    const struct
    {
        const char* name;
        std::string text;
        bool parsed;
    } cases[] = {
        { "within both bounds", "<a><b><c/></b></a>", true },
        { "one level too deep", "<a><b><c><d/></c></b></a>", false },
        { "one byte too long", "<a>" + std::string (58, 'x') + "</a>", false },
        { "exactly as long as allowed", "<a>" + std::string (57, 'x') + "</a>", true },
        { "a document type", "<!DOCTYPE a><a/>", false },
        { "an entity", "<a><!ENTITY x \"y\"></a>", false },
        { "no XML", "plain text", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseUntrustedXml (juce::String (c.text), bounds) != nullptr, c.parsed) << c.name;
}

} // namespace rimo
