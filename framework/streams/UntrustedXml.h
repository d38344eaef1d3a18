#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <string_view>

namespace rimo
{

/** What XML from outside may cost before it is parsed. JUCE's parser recurses
    per level of nesting, so deep nesting would exhaust the stack. */
struct XmlBounds
{
    std::int64_t maxBytes = 0; ///< in UTF-8
    int maxNestingDepth = 0; ///< elements inside each other
};

/** Parses XML text from outside (a file's contents, the clipboard) into its
    document element. Null, without parsing, for text longer than the bound,
    text with a document type declaration or entity definition (whose expansion
    could grow without bound or read other files), text nested deeper than the
    bound, and for text that is no XML. Nothing is read from anywhere else. Any
    thread; allocates. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, const XmlBounds& bounds);

/** The deepest nesting of elements in xml, counted as an XML parser opens and
    closes them: comments, CDATA, declarations and quoted attribute values hold
    none; markup cut off at the end counts as far as it goes. Any thread; does
    not allocate. */
int measureXmlNestingDepth (std::string_view xml) noexcept;

} // namespace rimo
