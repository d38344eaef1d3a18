#include "framework/presets/PresetFile.h"

#include "framework/values/Utf8.h"
#include "platform/RegularFile.h"

#include <cstring>

namespace rimo
{
namespace
{
    bool declaresDocumentTypeOrEntities (const juce::String& text)
    {
        return text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY");
    }

    /** Moves text past the first occurrence of end; false when there is none. */
    bool skipPast (juce::String::CharPointerType& text, const char* end)
    {
        const auto found = text.indexOf (juce::CharPointer_ASCII (end));

        if (found < 0)
            return false;

        text += found + static_cast<int> (std::strlen (end));
        return true;
    }

    /** Moves text past the '>' that closes a start or end tag, skipping quoted
        attribute values; sets selfClosing when the tag ends with "/>". */
    bool skipTag (juce::String::CharPointerType& text, bool& selfClosing)
    {
        juce::juce_wchar quote = 0;
        juce::juce_wchar previous = 0;

        for (auto c = text.getAndAdvance(); c != 0; previous = c, c = text.getAndAdvance())
        {
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                selfClosing = previous == '/';
                return true;
            }
        }

        return false;
    }

    /** Whether no element of text lies deeper than maxPresetNestingDepth. Counts
        start and end tags the way the parser will meet them; comments, CDATA and
        processing instructions hold no elements. Malformed text passes here and
        fails in the parser. */
    bool nestsShallowly (const juce::String& text)
    {
        auto p = text.getCharPointer();
        int depth = 0;

        while (skipPast (p, "<"))
        {
            bool selfClosing = false;

            if (p.compareUpTo (juce::CharPointer_ASCII ("!--"), 3) == 0)
            {
                if (! skipPast (p, "-->"))
                    return true;
            }
            else if (p.compareUpTo (juce::CharPointer_ASCII ("![CDATA["), 8) == 0)
            {
                if (! skipPast (p, "]]>"))
                    return true;
            }
            else if (*p == '?' || *p == '!')
            {
                if (! skipPast (p, ">"))
                    return true;
            }
            else if (*p == '/')
            {
                --depth;

                if (! skipTag (p, selfClosing))
                    return true;
            }
            else
            {
                if (++depth > maxPresetNestingDepth)
                    return false;

                if (! skipTag (p, selfClosing))
                    return true;

                if (selfClosing)
                    --depth;
            }
        }

        return true;
    }
}

std::unique_ptr<juce::XmlElement> parsePresetXml (const juce::String& text)
{
    if (static_cast<std::int64_t> (text.getNumBytesAsUTF8()) > maxPresetBytes
        || declaresDocumentTypeOrEntities (text)
        || ! nestsShallowly (text))
        return nullptr;

    // A document made from text has no input source, so it cannot open files.
    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> readPresetXmlFile (const juce::File& file)
{
    const auto contents = platform::readRegularFile (file, static_cast<std::size_t> (maxPresetBytes));

    if (! contents.wasRead())
        return nullptr;

    return parsePresetXml (files::fromTextFileBytes (contents.bytes));
}

bool writePresetXmlFile (const juce::XmlElement& preset, const juce::File& file)
{
    return preset.writeTo (file, juce::XmlElement::TextFormat());
}

} // namespace rimo
