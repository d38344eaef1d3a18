#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

namespace rimo
{

/** The most bytes a preset may have, in a file or as clipboard text. A preset is
    a few kilobytes; the cap keeps a hostile one from costing memory or time. */
constexpr std::int64_t maxPresetBytes = 1 << 20;

/** The deepest element nesting a preset may have. A preset nests three deep;
    the XML parser recurses per level, so deep nesting would exhaust the stack. */
constexpr int maxPresetNestingDepth = 32;

/** Parses preset text from outside (a file's contents, the clipboard) into its
    document element. Null, without parsing, for text longer than maxPresetBytes
    in UTF-8, text with a document type declaration or entity definition (whose
    expansion could grow without bound or read other files), text nested deeper
    than maxPresetNestingDepth, and for text that is no XML. Nothing is read
    from anywhere else. Any thread; allocates. */
std::unique_ptr<juce::XmlElement> parsePresetXml (const juce::String& text);

/** Reads a preset file: null when it is no regular file (a FIFO or device is
    never waited on), cannot be read, holds more than maxPresetBytes or fails
    parsePresetXml. The text is read as files::fromTextFileBytes reads it: UTF-8,
    each invalid sequence made U+FFFD, or UTF-16 after its byte-order mark. Never
    changes the process's current directory. Any thread; reads the file system;
    allocates. */
std::unique_ptr<juce::XmlElement> readPresetXmlFile (const juce::File& file);

/** Writes preset as a preset file: the XML declaration with encoding "UTF-8",
    attributes wrapped at 60 characters, "\r\n" line ends, no document type;
    written beside file first, then moved over it. Returns whether it worked.
    Any thread; writes the file system; allocates. */
bool writePresetXmlFile (const juce::XmlElement& preset, const juce::File& file);

} // namespace rimo
