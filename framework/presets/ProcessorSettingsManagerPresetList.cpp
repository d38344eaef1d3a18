/*
 * Keeps the preset list twice: a flat vector of name and path entries (`presets`), and a ValueTree
 * of folders and "Preset" nodes whose "Index" property is a position in that vector.
 * `findPresetFolders` sets the factory and user folders, and `rebuildPresetTree` refills both
 * structures from them. Entry 0 is the Reset entry, then come the factory folder's files, its
 * sub-folders' files, and the same again for the user folder. `currentPresetIndex` and
 * `resetPresetIndex` are positions in `presets`. Loading, stepping, renaming and searching all
 * work by those positions.
 */
#include "framework/presets/ProcessorSettingsManager.h"

#include "framework/values/ProcessorDataFolder.h"
#include "framework/values/Utf8.h"
#include "platform/ApplicationDataFolders.h"
#include "platform/FolderListing.h"

#include <cstdint>

namespace rimo
{
void ProcessorSettingsManager::findPresetFolders()
{
    const auto name = files::fromUtf8 (processor->getName());
    // Factory presets come from the common application data folder and user presets from the
    // per-user one, both under the processor's name and "Presets".
    factoryPresetFolder = getProcessorDataFolder (platform::getCommonApplicationDataFolder(), name, "Presets");
    userPresetFolder = getProcessorDataFolder (platform::getUserApplicationDataFolder(), name, "Presets");

    // A default File means no folder was found; `scanPresetFolder` then skips it, so nothing is
    // created.
    if (userPresetFolder != juce::File())
        userPresetFolder.createDirectory();
}

void ProcessorSettingsManager::rebuildPresetTree()
{
    // Refilled, never replaced: the root is what every handle shares.
    presetTree.removeAllChildren (nullptr);
    // The vector is cleared along with the tree so that every "Index" property stays equal to its
    // entry's position.
    presets.clear();

    juce::ValueTree factoryNode ("PresetFolder");
    factoryNode.setProperty ("Name", juce::translate ("Factory presets"), nullptr);

    juce::ValueTree userNode ("PresetFolder");
    userNode.setProperty ("Name", juce::translate ("User presets"), nullptr);

    const auto resetName = juce::translate ("Reset");
    // Reset takes node index 0 and is pushed first, so index 0 always names it after a rebuild.
    factoryNode.appendChild (makePresetNode (resetName, 0), nullptr);
    presets.push_back ({ resetName, resetPresetPath });
    resetPresetIndex = 0;

    // Factory names go through `juce::translate`; user names are shown as written.
    scanPresetFolder (factoryNode, factoryPresetFolder, true);
    scanPresetFolder (userNode, userPresetFolder, false);

    presetTree.appendChild (factoryNode, nullptr);
    presetTree.appendChild (userNode, nullptr);
}

void ProcessorSettingsManager::scanPresetFolder (juce::ValueTree& node, const juce::File& folder, bool translate)
{
    if (folder == juce::File())
        return;

    const auto subFolders = platform::findChildFoldersSorted (folder);
    scanPresetFiles (node, folder, translate);

    // The folder's own presets take their numbers first, but its sub-folders come
    // first in the tree.
    for (int k = 0; k < subFolders.size(); ++k)
    {
        juce::ValueTree subNode ("PresetFolder");
        // Only one level deep: a sub-folder's own files are listed, never its sub-folders.
        scanPresetFiles (subNode, subFolders[k], translate);

        // The folder name up to its last dot, so "Drums.v2" shows as "Drums".
        const auto name = subFolders[k].getFileName().upToLastOccurrenceOf (".", false, false);
        subNode.setProperty ("Name", translate ? juce::translate (name) : name, nullptr);
        // Inserting at k puts sub-folders, in sorted order, ahead of the files already appended to
        // node.
        node.addChild (subNode, k, nullptr);
    }
}

void ProcessorSettingsManager::scanPresetFiles (juce::ValueTree& node, const juce::File& folder, bool translate)
{
    const auto files = platform::findChildFilesIgnoringCase (folder, "*.xml");

    for (int k = 0; k < files.size(); ++k)
    {
        const auto fileName = files[k].getFileNameWithoutExtension();
        const auto name = translate ? juce::translate (fileName) : fileName;

        // `presets.size()` before the push is the position this entry will take: with Reset and
        // two files already in, the next file gets index 3.
        node.addChild (makePresetNode (name, static_cast<int> (presets.size())), k, nullptr);
        presets.push_back ({ name, files[k].getFullPathName() });
    }
}

juce::ValueTree ProcessorSettingsManager::makePresetNode (const juce::String& name, int index)
{
    juce::ValueTree node ("Preset");
    node.setProperty ("Name", name, nullptr);
    node.setProperty ("Index", index, nullptr);
    return node;
}

int ProcessorSettingsManager::getNumPresets() const noexcept
{
    return static_cast<int> (presets.size());
}

juce::String ProcessorSettingsManager::getPresetName (int index) const
{
    // An index out of range yields an empty string, not an error.
    return juce::isPositiveAndBelow (index, getNumPresets()) ? presets[static_cast<std::size_t> (index)].name : juce::String();
}

juce::String ProcessorSettingsManager::getPresetPath (int index) const
{
    return juce::isPositiveAndBelow (index, getNumPresets()) ? presets[static_cast<std::size_t> (index)].path : juce::String();
}

void ProcessorSettingsManager::setCurrentPresetIndex (int index) noexcept
{
    // Out-of-range indices are ignored and the current index is kept.
    if (juce::isPositiveAndBelow (index, getNumPresets()))
        currentPresetIndex = index;
}

int ProcessorSettingsManager::findPresetIndex (const juce::String& path) const
{
    // Linear search; the first entry with an equal path wins, and -1 means none.
    for (int index = 0; index < getNumPresets(); ++index)
        if (presets[static_cast<std::size_t> (index)].path == path)
            return index;

    return -1;
}

void ProcessorSettingsManager::loadPreset (int index)
{
    if (! juce::isPositiveAndBelow (index, getNumPresets()))
        return;

    // The snapshot is taken before anything changes, so undo returns to the state before the load.
    pushUndoState();
    currentPresetIndex = index;

    // A copy: a listener may rebuild the list while the preset loads.
    const auto entry = presets[static_cast<std::size_t> (index)];

    // Reset is recognised by its position, not by its path.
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
    // count is 64-bit so the sums below cannot overflow int.
    const std::int64_t count = getNumPresets();

    if (count == 0)
        return;

    // In 64 bits, and non-negative, whatever index a shrunk list left current.
    const auto target = ((static_cast<std::int64_t> (currentPresetIndex) + step) % count + count) % count;
    // With 5 presets and current 0, step -1 gives ((-1 % 5) + 5) % 5 = 4. With a stale current 7,
    // step 1 gives (8 % 5 + 5) % 5 = 3.
    loadPreset (static_cast<int> (target));
}

void ProcessorSettingsManager::renamePreset (int index, const juce::String& name)
{
    if (! juce::isPositiveAndBelow (index, getNumPresets()))
        return;

    // Only the list entry changes; the tree node's "Name" and the file keep the old name.
    presets[static_cast<std::size_t> (index)].name = name;

    if (index == currentPresetIndex)
        currentPresetName = name;
}

void ProcessorSettingsManager::findPresets (const juce::String& text, std::vector<std::pair<juce::String, juce::String>>& results) const
{
    // Results are (path, name) pairs in list order. Empty text matches every entry, Reset
    // included.
    results.clear();

    for (const auto& entry : presets)
        if (text.isEmpty() || entry.name.containsIgnoreCase (text))
            results.emplace_back (entry.path, entry.name);
}

} // namespace rimo
