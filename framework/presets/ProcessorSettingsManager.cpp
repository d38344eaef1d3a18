#include "framework/presets/ProcessorSettingsManager.h"

#include "framework/presets/PresetFile.h"
#include "platform/ApplicationDataFolders.h"
#include "platform/FolderListing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace rimo
{
namespace
{
    using MemoryStreamPtr = std::shared_ptr<files::MemoryStream>;

    juce::String fromUtf8 (const std::string& text)
    {
        return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
    }

    juce::File presetFolderIn (const std::string& root, const juce::String& processorName)
    {
        // Without a root there is no folder: a path from the file-system root would
        // put presets (and, for the user folder, a created folder) where no one looks.
        if (root.empty())
            return {};

        return juce::File (fromUtf8 (root))
            .getChildFile (ProcessorSettingsManager::makerFolderName)
            .getChildFile (processorName)
            .getChildFile ("Presets");
    }

    template <typename Value>
    bool readValue (files::BinaryInputStream& stream, Value& value)
    {
        return stream.read (&value, static_cast<std::int32_t> (sizeof (Value))) == static_cast<std::int32_t> (sizeof (Value));
    }

    template <typename Value>
    void writeValue (files::BinaryOutputStream& stream, const Value& value)
    {
        stream.write (&value, static_cast<std::int32_t> (sizeof (Value)));
    }

    /** An int32 length and that many bytes; false when the length is negative or
        passes the end, so a damaged length never allocates beyond the stream. */
    bool readBytes (files::BinaryInputStream& stream, std::string& bytes)
    {
        std::int32_t length = 0;

        if (! readValue (stream, length) || length < 0 || length > stream.getTotalLength() - stream.getPosition())
            return false;

        bytes.assign (static_cast<std::size_t> (length), '\0');
        return stream.read (bytes.data(), length) == length;
    }

    MemoryStreamPtr streamOf (const void* data, std::size_t size)
    {
        auto stream = std::make_shared<files::MemoryStream>();
        stream->write (data, static_cast<std::int32_t> (size));
        stream->setPosition (0);
        return stream;
    }

    /** The custom-data items that follow the processor state in a snapshot. */
    bool readSnapshotItems (files::BinaryInputStream& stream, std::vector<audio::CustomDataItem>& items)
    {
        std::int32_t count = 0;

        if (! readValue (stream, count))
            return false;

        for (std::int32_t i = 0; i < count; ++i)
        {
            std::string name;
            std::string data;

            if (! readBytes (stream, name) || ! readBytes (stream, data))
                return false;

            items.push_back ({ std::move (name), streamOf (data.data(), data.size()) });
        }

        return true;
    }

    /** JUCE's base-64 form of a block: the byte count, ".", 6 bits a character.
        JUCE itself trusts the count and allocates it, so it is checked against
        the characters first. */
    bool decodeBinaryData (const juce::String& text, juce::MemoryBlock& block)
    {
        if (text.isEmpty())
            return true;

        const int dot = text.indexOfChar ('.');

        // Ten digits at most, so JUCE's own int32 reading of the count cannot wrap.
        if (dot <= 0 || dot > 10 || ! text.substring (0, dot).containsOnly ("0123456789"))
            return false;

        const auto count = text.substring (0, dot).getLargeIntValue();
        const auto characters = static_cast<std::int64_t> (text.length() - dot - 1);

        if (count > characters * 6 / 8 + 1)
            return false;

        return block.fromBase64Encoding (text);
    }

    /** A decimal integer after optional white space and sign, up to the first
        other character; no digits read as 0. Nothing for a value beyond int32. */
    std::optional<std::int32_t> readDecimalInteger (const juce::String& text)
    {
        auto p = text.getCharPointer().findEndOfWhitespace();
        const bool negative = *p == '-';

        if (*p == '-' || *p == '+')
            ++p;

        std::int64_t value = 0;

        for (; *p >= '0' && *p <= '9'; ++p)
        {
            value = value * 10 + static_cast<std::int64_t> (*p - '0');

            if (value > std::numeric_limits<std::int32_t>::max() + std::int64_t { 1 })
                return std::nullopt;
        }

        value = negative ? -value : value;

        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;

        return static_cast<std::int32_t> (value);
    }

    /** The first child named name in any letter case. JUCE's getChildByName does
        the same but asserts in debug builds when the case differs. */
    const juce::XmlElement* findChild (const juce::XmlElement& parent, const char* name)
    {
        for (const auto* child : parent.getChildIterator())
            if (child->getTagName().equalsIgnoreCase (name))
                return child;

        return nullptr;
    }

    /** A value as a parameter takes it: nothing when not finite, else clamped to
        the float range (converting a larger double to float is undefined). */
    std::optional<float> toParameterValue (double value)
    {
        if (! std::isfinite (value))
            return std::nullopt;

        constexpr double largest = std::numeric_limits<float>::max();
        return static_cast<float> (juce::jlimit (-largest, largest, value));
    }
}

//==============================================================================
void ProcessorSettingsManager::getPropertyRepresentations (std::vector<std::shared_ptr<BasePropertyRepresentation>>&) {}

void ProcessorSettingsManager::getPersistentProperties (std::vector<std::pair<std::string, std::int32_t>>&) {}

bool ProcessorSettingsManager::handlePresetXml (const juce::XmlElement&)
{
    return false;
}

//==============================================================================
void ProcessorSettingsManager::initialise (audio::BaseAudioProcessor* processorToManage)
{
    processor = processorToManage;

    compareState = std::make_shared<files::MemoryStream>();
    storeState (compareState);

    acceptedProcessorIds.clear();
    acceptedProcessorIds.push_back (processor->getProcessorId());

    const auto name = fromUtf8 (processor->getName()).replaceCharacter (':', ' ');
    factoryPresetFolder = presetFolderIn (platform::getCommonApplicationDataFolder(), name);
    userPresetFolder = presetFolderIn (platform::getUserApplicationDataFolder(), name);

    if (userPresetFolder != juce::File())
        userPresetFolder.createDirectory();

    rebuildPresetTree();

    currentPresetIndex = resetPresetIndex;
    currentPresetName = getPresetName (resetPresetIndex);
}

void ProcessorSettingsManager::addListener (Listener* listener)
{
    listeners.add (listener);
}

void ProcessorSettingsManager::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

juce::String ProcessorSettingsManager::getCurrentPresetName() const
{
    return currentPresetName;
}

void ProcessorSettingsManager::setCurrentPresetName (const juce::String& name)
{
    currentPresetName = name;
    notifyPresetName();
}

void ProcessorSettingsManager::notifyPresetName()
{
    // A copy: a listener may set another name while the others still hear this one.
    const auto name = currentPresetName;
    listeners.call ([&name] (Listener& listener) { listener.presetNameChanged (name); });
}

//==============================================================================
bool ProcessorSettingsManager::storeState (const std::shared_ptr<files::MemoryStream>& stream)
{
    if (stream == nullptr || processor == nullptr)
        return false;

    stream->setPosition (0);
    processor->saveState (stream);

    if (auto* customData = getCustomDataProcessor())
    {
        std::vector<audio::CustomDataItem> items;
        customData->getCustomData (items);
        writeValue (*stream, static_cast<std::int32_t> (items.size()));

        for (const auto& item : items)
        {
            stream->writeString (item.name);
            const auto length = item.data != nullptr ? static_cast<std::int32_t> (item.data->getTotalLength()) : 0;
            writeValue (*stream, length);

            if (length > 0)
                stream->write (item.data->getData(), length);
        }
    }

    writeValue (*stream, snapshotPresetNameTag);
    stream->writeString (currentPresetName.toStdString());
    return true;
}

bool ProcessorSettingsManager::restoreState (const std::shared_ptr<files::MemoryStream>& stream)
{
    constexpr std::int64_t shortestSnapshot = 16;

    if (stream == nullptr || processor == nullptr || stream->getTotalLength() < shortestSnapshot)
        return false;

    stream->setPosition (0);

    if (! processor->loadState (stream))
        return false;

    if (auto* customData = getCustomDataProcessor())
    {
        std::vector<audio::CustomDataItem> items;

        if (! readSnapshotItems (*stream, items))
            return true;

        customData->setCustomData (items);
    }

    const auto tagPosition = stream->getPosition();
    std::uint64_t tag = 0;

    if (tagPosition + 8 < stream->getTotalLength() && readValue (*stream, tag) && tag == snapshotPresetNameTag)
        setCurrentPresetName (fromUtf8 (stream->readString()));
    else
        stream->setPosition (tagPosition);

    return true;
}

std::shared_ptr<files::MemoryStream> ProcessorSettingsManager::takeSnapshot()
{
    auto snapshot = std::make_shared<files::MemoryStream>();
    storeState (snapshot);
    return snapshot;
}

void ProcessorSettingsManager::pushUndoState()
{
    undoStates.push_back (takeSnapshot());
    redoStates.clear();
}

void ProcessorSettingsManager::stepTo (std::vector<MemoryStreamPtr>& from, std::vector<MemoryStreamPtr>& keep)
{
    if (from.empty())
        return;

    keep.push_back (takeSnapshot());
    const auto target = from.back();
    from.pop_back();
    restoreState (target);
}

void ProcessorSettingsManager::undo()
{
    stepTo (undoStates, redoStates);
}

void ProcessorSettingsManager::redo()
{
    stepTo (redoStates, undoStates);
}

void ProcessorSettingsManager::swapCompareState()
{
    auto current = takeSnapshot();
    restoreState (compareState);
    compareState = std::move (current);
}

bool ProcessorSettingsManager::storeCompareState()
{
    return storeState (compareState);
}

//==============================================================================
std::unique_ptr<juce::XmlElement> ProcessorSettingsManager::createPresetXml (const juce::String& presetName) const
{
    auto preset = std::make_unique<juce::XmlElement> ("Preset");
    auto* parameterSettings = preset->createNewChildElement ("ParameterSettings");

    for (std::int32_t i = 0; i < processor->getNumParameters(); ++i)
    {
        if (! processor->hasParameter (i))
            continue;

        const auto info = processor->getParameterInfo (i);
        auto* parameter = parameterSettings->createNewChildElement ("Parameter");
        parameter->setAttribute ("id", i);
        parameter->setAttribute ("unit", fromUtf8 (info.unit));
        parameter->setAttribute ("value", static_cast<double> (processor->getParameterValue (i)));
        parameter->setAttribute ("name", fromUtf8 (info.name));
    }

    parameterSettings->setAttribute ("processor-id", fromUtf8 (processor->getProcessorId().toString()));

    if (presetName.isNotEmpty())
        parameterSettings->setAttribute ("preset-name", presetName);

    preset->addChildElement (createCustomDataXml().release());
    return preset;
}

std::unique_ptr<juce::XmlElement> ProcessorSettingsManager::createCustomDataXml() const
{
    auto customDataXml = std::make_unique<juce::XmlElement> ("CustomData");
    std::vector<audio::CustomDataItem> items;
    auto* customData = getCustomDataProcessor();

    if (customData == nullptr || ! customData->getCustomData (items))
        return customDataXml;

    for (const auto& item : items)
    {
        const auto name = fromUtf8 (item.name);

        if (! juce::XmlElement::isValidXmlName (name))
            continue;

        juce::MemoryBlock bytes;

        if (item.data != nullptr && item.data->getTotalLength() > 0)
            bytes.append (item.data->getData(), static_cast<std::size_t> (item.data->getTotalLength()));

        customDataXml->createNewChildElement (name)->setAttribute ("binaryData", bytes.toBase64Encoding());
    }

    return customDataXml;
}

bool ProcessorSettingsManager::applyPresetXml (const juce::XmlElement& preset)
{
    try
    {
        const auto* parameterSettings = findChild (preset, "ParameterSettings");
        const auto* customDataXml = findChild (preset, "CustomData");
        std::vector<audio::CustomDataItem> items;

        if (processor == nullptr || parameterSettings == nullptr || ! checkPreset (*parameterSettings, customDataXml, items))
            return false;

        resetToDefaults();

        if (handlePresetXml (preset))
        {
            processor->notifyStateLoaded();
            return true;
        }

        const auto presetName = parameterSettings->getStringAttribute ("preset-name");

        if (presetName.isNotEmpty())
            setCurrentPresetName (presetName);

        applyParameters (*parameterSettings);
        processor->notifyStateLoaded();

        if (customDataXml != nullptr)
            if (auto* customData = getCustomDataProcessor())
                customData->setCustomData (items);

        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool ProcessorSettingsManager::checkPreset (const juce::XmlElement& parameterSettings, const juce::XmlElement* customDataXml,
                                            std::vector<audio::CustomDataItem>& items) const
{
    const auto processorId = parameterSettings.getStringAttribute ("processor-id");

    if (processorId.isNotEmpty())
    {
        Guid id;

        try
        {
            id = Guid::fromString (processorId.toStdString());
        }
        catch (const std::logic_error&)
        {
            return false;
        }

        if (std::find (acceptedProcessorIds.begin(), acceptedProcessorIds.end(), id) == acceptedProcessorIds.end())
            return false;
    }

    if (customDataXml == nullptr || getCustomDataProcessor() == nullptr)
        return true;

    for (const auto* child : customDataXml->getChildIterator())
    {
        juce::MemoryBlock bytes;

        if (! decodeBinaryData (child->getStringAttribute ("binaryData"), bytes))
            return false;

        items.push_back ({ child->getTagName().toStdString(), streamOf (bytes.getData(), bytes.getSize()) });
    }

    return true;
}

void ProcessorSettingsManager::applyParameters (const juce::XmlElement& parameterSettings)
{
    for (const auto* parameter : parameterSettings.getChildIterator())
    {
        if (! parameter->hasAttribute ("id"))
            continue;

        const auto index = readDecimalInteger (parameter->getStringAttribute ("id"));
        const auto value = toParameterValue (parameter->getDoubleAttribute ("value", 0.0));

        if (index.has_value() && *index >= 0 && value.has_value() && processor->hasParameter (*index))
            processor->setParameterValueAsGesture (*index, *value);
    }
}

bool ProcessorSettingsManager::restoreCustomData (const juce::XmlElement& customDataXml)
{
    auto* customData = getCustomDataProcessor();
    std::vector<audio::CustomDataItem> items;

    for (const auto* child : customDataXml.getChildIterator())
    {
        juce::MemoryBlock bytes;

        if (customData == nullptr || ! decodeBinaryData (child->getStringAttribute ("binaryData"), bytes))
            return false;

        items.push_back ({ child->getTagName().toStdString(), streamOf (bytes.getData(), bytes.getSize()) });
    }

    return customData != nullptr && customData->setCustomData (items);
}

void ProcessorSettingsManager::resetToDefaults()
{
    if (processor == nullptr)
        return;

    for (std::int32_t i = 0; i < processor->getNumParameters(); ++i)
        if (processor->hasParameter (i))
            processor->resetParameter (i);

    if (auto* customData = getCustomDataProcessor())
        customData->setCustomData ({});
}

bool ProcessorSettingsManager::loadPresetFile (const juce::File& file, const juce::String& presetName)
{
    try
    {
        const auto preset = readPresetXmlFile (file);

        if (preset == nullptr || ! applyPresetXml (*preset))
            return false;

        setCurrentPresetName (presetName.isNotEmpty() ? presetName : file.getFileNameWithoutExtension());
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool ProcessorSettingsManager::loadPresetFromPath (const juce::String& path, const juce::String& presetName)
{
    if (path == resetPresetPath)
    {
        loadResetPreset();
        return true;
    }

    // A relative path would be resolved against the process's current directory,
    // which belongs to the host.
    if (! juce::File::isAbsolutePath (path))
        return false;

    return loadPresetFile (juce::File (path), presetName);
}

bool ProcessorSettingsManager::savePresetFile (const juce::File& file)
{
    const auto preset = createPresetXml ({});

    if (! writePresetXmlFile (*preset, file))
        return false;

    currentPresetName = file.getFileNameWithoutExtension();
    return true;
}

void ProcessorSettingsManager::addAcceptedProcessorId (const Guid& processorId)
{
    acceptedProcessorIds.push_back (processorId);
}

//==============================================================================
void ProcessorSettingsManager::rebuildPresetTree()
{
    presetTree.deleteAllChildElements();
    presets.clear();

    auto* factoryNode = new juce::XmlElement ("PresetFolder");
    factoryNode->setAttribute ("Name", juce::translate ("Factory presets"));
    presetTree.insertChildElement (factoryNode, 0);

    auto* userNode = new juce::XmlElement ("PresetFolder");
    userNode->setAttribute ("Name", juce::translate ("User presets"));
    presetTree.insertChildElement (userNode, 1);

    const auto resetName = juce::translate ("Reset");
    auto* resetNode = new juce::XmlElement ("Preset");
    resetNode->setAttribute ("Name", resetName);
    resetNode->setAttribute ("Index", 0);
    factoryNode->insertChildElement (resetNode, 0);
    presets.push_back ({ resetName, resetPresetPath });
    resetPresetIndex = 0;

    scanPresetFolder (*factoryNode, factoryPresetFolder, true);
    scanPresetFolder (*userNode, userPresetFolder, false);
}

void ProcessorSettingsManager::scanPresetFolder (juce::XmlElement& node, const juce::File& folder, bool translate)
{
    if (folder == juce::File())
        return;

    const auto subFolders = platform::findChildFoldersSorted (folder);
    scanPresetFiles (node, folder, translate);

    // The folder's own presets take their numbers first, but its sub-folders come
    // first in the tree.
    for (int k = 0; k < subFolders.size(); ++k)
    {
        auto* subNode = new juce::XmlElement ("PresetFolder");
        scanPresetFiles (*subNode, subFolders[k], translate);

        const auto name = subFolders[k].getFileName().upToLastOccurrenceOf (".", false, false);
        subNode->setAttribute ("Name", translate ? juce::translate (name) : name);
        node.insertChildElement (subNode, k);
    }
}

void ProcessorSettingsManager::scanPresetFiles (juce::XmlElement& node, const juce::File& folder, bool translate)
{
    const auto files = platform::findChildFilesIgnoringCase (folder, "*.xml");

    for (int k = 0; k < files.size(); ++k)
    {
        const auto fileName = files[k].getFileNameWithoutExtension();
        const auto name = translate ? juce::translate (fileName) : fileName;

        auto* presetNode = new juce::XmlElement ("Preset");
        presetNode->setAttribute ("Name", name);
        presetNode->setAttribute ("Index", static_cast<int> (presets.size()));
        node.insertChildElement (presetNode, k);
        presets.push_back ({ name, files[k].getFullPathName() });
    }
}

int ProcessorSettingsManager::getNumPresets() const noexcept
{
    return static_cast<int> (presets.size());
}

juce::String ProcessorSettingsManager::getPresetName (int index) const
{
    return juce::isPositiveAndBelow (index, getNumPresets()) ? presets[static_cast<std::size_t> (index)].name : juce::String();
}

juce::String ProcessorSettingsManager::getPresetPath (int index) const
{
    return juce::isPositiveAndBelow (index, getNumPresets()) ? presets[static_cast<std::size_t> (index)].path : juce::String();
}

void ProcessorSettingsManager::loadPreset (int index)
{
    if (! juce::isPositiveAndBelow (index, getNumPresets()))
        return;

    pushUndoState();
    currentPresetIndex = index;

    // A copy: a listener may rebuild the list while the preset loads.
    const auto entry = presets[static_cast<std::size_t> (index)];

    if (index == resetPresetIndex)
        loadResetPreset();
    else
        loadPresetFromPath (entry.path, entry.name);
}

void ProcessorSettingsManager::loadResetPreset()
{
    resetToDefaults();
    currentPresetIndex = resetPresetIndex;
    setCurrentPresetName (getPresetName (resetPresetIndex));

    if (processor != nullptr)
        processor->notifyStateLoaded();
}

void ProcessorSettingsManager::loadPreviousPreset()
{
    stepPreset (-1);
}

void ProcessorSettingsManager::loadNextPreset()
{
    stepPreset (1);
}

void ProcessorSettingsManager::stepPreset (int step)
{
    const std::int64_t count = getNumPresets();

    if (count == 0)
        return;

    // In 64 bits, and non-negative, whatever index a shrunk list left current.
    const auto target = ((static_cast<std::int64_t> (currentPresetIndex) + step) % count + count) % count;
    loadPreset (static_cast<int> (target));
}

void ProcessorSettingsManager::renamePreset (int index, const juce::String& name)
{
    if (! juce::isPositiveAndBelow (index, getNumPresets()))
        return;

    presets[static_cast<std::size_t> (index)].name = name;

    if (index == currentPresetIndex)
        currentPresetName = name;
}

void ProcessorSettingsManager::findPresets (const juce::String& text, std::vector<std::pair<juce::String, juce::String>>& results) const
{
    results.clear();

    for (const auto& entry : presets)
        if (text.isEmpty() || entry.name.containsIgnoreCase (text))
            results.emplace_back (entry.path, entry.name);
}

audio::BaseCustomData* ProcessorSettingsManager::getCustomDataProcessor() const
{
    return dynamic_cast<audio::BaseCustomData*> (processor);
}

} // namespace rimo
