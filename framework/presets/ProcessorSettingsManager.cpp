/*
 * Gives the settings manager its default hooks, its binding to a processor, its listeners and the
 * current preset name. initialise needs the processor first, since the compare snapshot is taken
 * from it, then records the processor's own identifier, finds the folders, builds the preset list
 * and makes the Reset entry current. Each name change through setCurrentPresetName reaches every
 * listener, on the calling thread.
 */
#include "framework/presets/ProcessorSettingsManager.h"

namespace rimo
{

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
    // The compare snapshot holds the state at binding time and an empty name, since no name is set
    // yet.
    storeState (compareState);

    acceptedProcessorIds.clear();
    acceptedProcessorIds.push_back (processor->getProcessorId());

    findPresetFolders();
    rebuildPresetTree();

    currentPresetIndex = resetPresetIndex;
    // The name is assigned directly, not through setCurrentPresetName, so no listener hears it.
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

audio::BaseCustomData* ProcessorSettingsManager::getCustomDataProcessor() const
{
    // dynamic_cast gives null for a processor without BaseCustomData, so callers can skip custom
    // data.
    return dynamic_cast<audio::BaseCustomData*> (processor);
}

} // namespace rimo
