#include "host/SettingsFile.h"

#include "framework/streams/UntrustedXml.h"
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

std::optional<std::map<juce::String, juce::String>> parseSettingsFile (std::string_view bytes)
{
    // JUCE's parser would stop at a zero byte and take what comes before it.
    if (bytes.find ('\0') != std::string_view::npos)
        return std::nullopt;

    const auto root = parseUntrustedXml (files::fromTextFileBytes (bytes),
                                         { static_cast<std::int64_t> (SettingsFile::maxFileBytes), SettingsFile::maxNestingDepth });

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
        case Status::missing: writable = file != juce::File(); return;
        case Status::notRegularFile: reportUnreadable (file, "is not a regular file"); return;
        case Status::tooLarge: reportUnreadable (file, "is too large"); return;
        case Status::unreadable: reportUnreadable (file, "cannot be read"); return;
        case Status::read: break;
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
