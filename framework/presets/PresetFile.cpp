/*
 * Reads, parses and writes preset XML: file bytes are capped at maxPresetBytes, turned into text,
 * and any text goes through parseUntrustedXml with the preset size and nesting limits.
 */
#include "framework/presets/PresetFile.h"

#include "framework/streams/UntrustedXml.h"
#include "framework/values/Utf8.h"
#include "platform/RegularFile.h"

namespace rimo
{

std::unique_ptr<juce::XmlElement> parsePresetXml (const juce::String& text)
{
    return parseUntrustedXml (text, { maxPresetBytes, maxPresetNestingDepth });
}

std::unique_ptr<juce::XmlElement> readPresetXmlFile (const juce::File& file)
{
    const auto contents = platform::readRegularFile (file, static_cast<std::size_t> (maxPresetBytes));

    // A file that was not read gives null before any parsing.
    if (! contents.wasRead())
        return nullptr;

    return parsePresetXml (files::fromTextFileBytes (contents.bytes));
}

bool writePresetXmlFile (const juce::XmlElement& preset, const juce::File& file)
{
    return preset.writeTo (file, juce::XmlElement::TextFormat());
}

} // namespace rimo
