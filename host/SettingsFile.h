#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string_view>

namespace rimo
{

/** The per-user settings file that all the maker's plug-ins of a suite share, in
    JUCE's properties-file XML: a "PROPERTIES" root with one "VALUE" element per
    key, the value in its "val" attribute or as its child element.

    The file is outside input and other products write it too, so it is checked
    on its bytes before any XML parser sees it (a regular file, at most
    maxFileBytes, elements nested at most maxNestingDepth deep, no zero byte), and
    read without JUCE's PropertiesFile, whose load time grows with the square of
    the keys. A file that is there but cannot be read gives no values and is never
    written: its bytes, and the other products' settings in it, stay as they were.
    A readable file is written back whole, with every key this instance does not
    own, millisecondsBeforeSaving after the last change and when the object goes.

    Message thread (its save timer runs there); reads and writes the file system;
    allocates. */
class SettingsFile : public juce::PropertySet, private juce::Timer
{
public:
    static constexpr std::size_t maxFileBytes = 256 * 1024;
    static constexpr int maxNestingDepth = 32;

    /** Reads file (nothing for juce::File(), which is then never written). */
    SettingsFile (const juce::File& file, int millisecondsBeforeSaving);

    /** Saves when a value changed since the last save. */
    ~SettingsFile() override;

    /** Writes the values when one changed and the file may be written; true when
        nothing needed writing or the write succeeded. */
    bool saveIfNeeded();

    /** False when the file was there but could not be read, or there is no file. */
    bool isWritable() const noexcept { return writable; }

    const juce::File& getFile() const noexcept { return file; }

private:
    void propertyChanged() override;
    void timerCallback() override;
    void load();
    bool save();
    juce::String serialise();

    const juce::File file;
    const int millisecondsBeforeSaving;
    bool writable = false;
    bool needsWriting = false;

    JUCE_DECLARE_NON_COPYABLE (SettingsFile)
};

/** The key/value pairs of a settings file's bytes, or nothing when they are not a
    settings file within the bounds (too long or deep, a zero byte, a document
    type, not XML, another root).
    A key given twice keeps its last value. Any thread; allocates. */
std::optional<std::map<juce::String, juce::String>> parseSettingsFile (std::string_view bytes);

} // namespace rimo
