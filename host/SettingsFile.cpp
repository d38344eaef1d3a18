#include "host/SettingsFile.h"

#include "framework/values/Utf8.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <atomic>
#include <iostream>

namespace rimo
{
namespace
{
    constexpr const char* rootTag = "PROPERTIES";
    constexpr const char* valueTag = "VALUE";
    constexpr const char* nameAttribute = "name";
    constexpr const char* valueAttribute = "val";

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
                i = skipPast (text, i + 1, std::string_view (&c, 1)) - 1;
                previous = c;
                continue;
            }

            if (c == '>')
            {
                selfClosing = previous == '/';
                return i + 1;
            }

            previous = c;
        }

        selfClosing = false;
        return text.size();
    }

    juce::String valueOf (const juce::XmlElement& element)
    {
        if (const auto* child = element.getFirstChildElement())
            return child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());

        return element.getStringAttribute (valueAttribute);
    }

    void reportUnsaved (const juce::File& file)
    {
        static std::atomic<bool> reported { false };

        if (! reported.exchange (true))
            std::cerr << "Settings file " << file.getFullPathName() << " not saved: its values would pass the size bound\n";
    }

    void reportUnreadable (const juce::File& file, const char* why)
    {
        // Once per process: every instance of every product finds the same file.
        static std::atomic<bool> reported { false };

        if (! reported.exchange (true))
            std::cerr << "Settings file " << file.getFullPathName() << " " << why
                      << ": left as it is; settings are not saved until it is mended or removed\n";
    }
}

int measureXmlNestingDepth (std::string_view xml) noexcept
{
    int depth = 0, deepest = 0;

    for (auto i = xml.find ('<'); i < xml.size(); i = xml.find ('<', i))
    {
        const auto rest = xml.substr (i);

        if (rest.substr (0, 4) == "<!--")
            i = skipPast (xml, i + 4, "-->");
        else if (rest.substr (0, 9) == "<![CDATA[")
            i = skipPast (xml, i + 9, "]]>");
        else if (rest.substr (0, 2) == "<?")
            i = skipPast (xml, i + 2, "?>");
        else if (rest.substr (0, 2) == "<!")
            i = skipPast (xml, i + 2, ">");
        else if (rest.substr (0, 2) == "</")
        {
            depth = std::max (0, depth - 1);
            i = skipPast (xml, i + 2, ">");
        }
        else
        {
            bool selfClosing = false;
            i = skipTag (xml, i + 1, selfClosing);
            deepest = std::max (deepest, depth + 1);
            depth += selfClosing ? 0 : 1;
        }
    }

    return deepest;
}

std::optional<std::map<juce::String, juce::String>> parseSettingsFile (std::string_view bytes)
{
    if (bytes.find ('\0') != std::string_view::npos || measureXmlNestingDepth (bytes) > SettingsFile::maxNestingDepth)
        return std::nullopt;

    if (bytes.substr (0, 3) == "\xef\xbb\xbf")
        bytes.remove_prefix (3);

    juce::XmlDocument document (files::fromUtf8 (bytes));
    const auto root = document.getDocumentElement();

    if (root == nullptr || ! root->hasTagName (rootTag))
        return std::nullopt;

    std::map<juce::String, juce::String> values;

    for (const auto* element : root->getChildWithTagNameIterator (valueTag))
        if (const auto name = element->getStringAttribute (nameAttribute); name.isNotEmpty())
            values.insert_or_assign (name, valueOf (*element));

    return values;
}

SettingsFile::SettingsFile (const juce::File& fileToUse, int delayBeforeSaving)
    : file (fileToUse),
      millisecondsBeforeSaving (delayBeforeSaving)
{
    load();
}

SettingsFile::~SettingsFile()
{
    saveIfNeeded();
}

bool SettingsFile::saveIfNeeded()
{
    const juce::ScopedLock scopedLock (getLock());
    return ! needsWriting || save();
}

void SettingsFile::propertyChanged()
{
    needsWriting = true;

    if (millisecondsBeforeSaving > 0)
        startTimer (millisecondsBeforeSaving);
    else if (millisecondsBeforeSaving == 0)
        saveIfNeeded();
}

void SettingsFile::timerCallback()
{
    saveIfNeeded();
}

void SettingsFile::load()
{
    using Status = platform::RegularFileContents::Status;
    const auto contents = platform::readRegularFile (file, maxFileBytes);

    switch (contents.status)
    {
        case Status::missing:        writable = file != juce::File(); return;
        case Status::notRegularFile: reportUnreadable (file, "is not a regular file"); return;
        case Status::tooLarge:       reportUnreadable (file, "is too large"); return;
        case Status::unreadable:     reportUnreadable (file, "cannot be read"); return;
        case Status::read:           break;
    }

    // Nothing to lose in an empty file: it is written like a missing one.
    if (std::all_of (contents.bytes.begin(), contents.bytes.end(), [] (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }))
    {
        writable = true;
        return;
    }

    const auto values = parseSettingsFile (contents.bytes);

    if (! values.has_value())
    {
        reportUnreadable (file, "is damaged");
        return;
    }

    // One pass over the keys; setting them one by one searches all the earlier ones.
    getAllProperties().addMap (*values);
    writable = true;
}

// As JUCE's PropertiesFile writes it, so either can read what the other wrote.
bool SettingsFile::save()
{
    stopTimer();

    if (! writable || ! file.getParentDirectory().createDirectory())
        return false;

    const auto text = serialise();

    if (text.isEmpty())
    {
        reportUnsaved (file);
        return false;
    }

    if (! file.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return false;

    needsWriting = false;
    return true;
}

// Indented as JUCE writes it, unless the indentation alone would take the file
// past the bound; empty when even a single line would, as the next start could not
// read it.
juce::String SettingsFile::serialise()
{
    juce::XmlElement document (rootTag);
    const auto& values = getAllProperties();

    // Prepended from the last: appending walks the whole list of children each time.
    for (int i = values.size(); --i >= 0;)
    {
        auto* element = new juce::XmlElement (valueTag);
        element->setAttribute (nameAttribute, values.getAllKeys()[i]);

        if (auto child = juce::parseXML (values.getAllValues()[i]))
            element->addChildElement (child.release());
        else
            element->setAttribute (valueAttribute, values.getAllValues()[i]);

        document.prependChildElement (element);
    }

    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine() })
        if (auto text = document.toString (format); static_cast<std::size_t> (text.getNumBytesAsUTF8()) <= maxFileBytes)
            return text;

    return {};
}

} // namespace rimo
