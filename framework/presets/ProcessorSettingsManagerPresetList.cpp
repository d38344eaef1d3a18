#include "framework/presets/ProcessorSettingsManager.h"

#include "framework/values/Utf8.h"
#include "platform/ApplicationDataFolders.h"
#include "platform/FolderListing.h"

#include <cstdint>

namespace rimo
{
namespace
{
    juce::File presetFolderIn (const std::string& root, const juce::String& processorName)
    {
        // Without a root there is no folder: a path from the file-system root would
        // put presets (and, for the user folder, a created folder) where no one looks.
        if (root.empty())
            return {};

        return juce::File (files::fromUtf8 (root))
            .getChildFile (ProcessorSettingsManager::makerFolderName)
            .getChildFile (processorName)
            .getChildFile ("Presets");
    }
}

void ProcessorSettingsManager::findPresetFolders()
{
    const auto name = files::fromUtf8 (processor->getName()).replaceCharacter (':', ' ');
    factoryPresetFolder = presetFolderIn (platform::getCommonApplicationDataFolder(), name);
    userPresetFolder = presetFolderIn (platform::getUserApplicationDataFolder(), name);

    if (userPresetFolder != juce::File())
        userPresetFolder.createDirectory();
}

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

} // namespace rimo
