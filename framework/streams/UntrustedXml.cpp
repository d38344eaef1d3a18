/*
 * Checks XML text from outside against three bounds before letting juce::XmlDocument parse it: its
 * size in UTF-8 bytes, any mention of a document type or entity declaration, and the element
 * nesting depth. The depth comes from a light scan that opens and closes elements the way a parser
 * would, without building anything. The scanning helpers work on positions in a string_view, and
 * each returns the index just past what it skipped, or the text's size when the closing marker
 * never comes. So every scan moves forward and stops at the end of the text.
 */
#include "framework/streams/UntrustedXml.h"

#include <algorithm>

namespace rimo
{
namespace
{
    bool declaresDocumentTypeOrEntities (const juce::String& text)
    {
        // The match is case-insensitive and looks anywhere in the text, so "<!doctype" inside a
        // comment or an attribute value also causes rejection.
        return text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY");
    }

    /** Position just past the first occurrence of end at or after from, or the
        end of text. */
    std::size_t skipPast (std::string_view text, std::size_t from, std::string_view end) noexcept
    {
        const auto found = text.find (end, from);
        return found == std::string_view::npos ? text.size() : found + end.size();
    }

    /** Position just past the '>' that ends the tag starting at from, quoted
        attribute values skipped; sets selfClosing for a tag ending in "/>". */
    std::size_t skipTag (std::string_view text, std::size_t from, bool& selfClosing) noexcept
    {
        char previous = 0;

        for (auto i = from; i < text.size(); ++i)
        {
            const char c = text[i];

            if (c == '"' || c == '\'')
            {
                // The closing quote is the same character as the opening one. Subtracting 1 lets
                // the loop's ++i land just past the closing quote. For an unclosed quote this
                // gives size - 1, so the loop ends and the tag reads as cut off.
                i = skipPast (text, i + 1, std::string_view (&c, 1)) - 1;
                // A quote counts as the previous character, so in <a b="/"> the slash inside the
                // value does not make the tag self-closing.
                previous = c;
            }
            else if (c == '>')
            {
                selfClosing = previous == '/';
                return i + 1;
            }
            else
            {
                previous = c;
            }
        }

        selfClosing = false;
        return text.size();
    }

    bool startsWith (std::string_view text, std::size_t at, std::string_view prefix) noexcept
    {
        // The index is always a position found by find, so it is below the size. A prefix cut off
        // by the end of the text is shorter than the prefix and compares unequal.
        return text.substr (at, prefix.size()) == prefix;
    }
}

int measureXmlNestingDepth (std::string_view xml) noexcept
{
    int depth = 0, deepest = 0;

    // When no '<' remains, find returns npos, which is at least the size, so the loop ends.
    for (auto i = xml.find ('<'); i < xml.size(); i = xml.find ('<', i))
    {
        if (startsWith (xml, i, "<!--"))
        {
            i = skipPast (xml, i + 4, "-->");
        }
        else if (startsWith (xml, i, "<![CDATA["))
        {
            i = skipPast (xml, i + 9, "]]>");
        }
        else if (startsWith (xml, i, "<?"))
        {
            i = skipPast (xml, i + 2, "?>");
        }
        else if (startsWith (xml, i, "<!"))
        {
            i = skipPast (xml, i + 2, ">");
        }
        else if (startsWith (xml, i, "</"))
        {
            // A stray closing tag cannot push the depth below zero.
            depth = std::max (0, depth - 1);
            i = skipPast (xml, i + 2, ">");
        }
        else
        {
            bool selfClosing = false;
            i = skipTag (xml, i + 1, selfClosing);
            // A self-closing element still counts toward the deepest level. For <a><b/></a>, a
            // sets deepest to 1 and depth to 1, b sets deepest to 2 but leaves depth at 1, and
            // </a> brings depth back to 0, so the result is 2.
            deepest = std::max (deepest, depth + 1);
            depth += selfClosing ? 0 : 1;
        }
    }

    return deepest;
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, const XmlBounds& bounds)
{
    const std::string_view utf8 (text.toRawUTF8(), text.getNumBytesAsUTF8());

    // The cheaper checks run first, so the depth scan only sees text already within maxBytes.
    if (static_cast<std::int64_t> (utf8.size()) > bounds.maxBytes
        || declaresDocumentTypeOrEntities (text)
        || measureXmlNestingDepth (utf8) > bounds.maxNestingDepth)
        return nullptr;

    // A document made from text has no input source, so it cannot open files.
    juce::XmlDocument document (text);
    // Ownership passes to the caller; the result is null when the text is not well-formed XML.
    return document.getDocumentElement();
}

} // namespace rimo
