#include "host/ProcessorWrapper.h"

namespace rimo
{

ProcessorSettingsManager* ProcessorWrapper::getSettingsManager() const
{
    return dynamic_cast<ProcessorSettingsManager*> (processor.get());
}

int ProcessorWrapper::getNumPrograms()
{
    const auto* manager = getSettingsManager();
    return manager != nullptr ? manager->getNumPresets() : 0;
}

int ProcessorWrapper::getCurrentProgram()
{
    const auto* manager = getSettingsManager();
    return manager != nullptr ? manager->getCurrentPresetIndex() : 0;
}

void ProcessorWrapper::setCurrentProgram (int index)
{
    if (millisecondCounter() - lastStateLoadTime < programChangeHoldOffMs)
        return;

    if (auto* manager = getSettingsManager(); manager != nullptr && index >= 0 && index < manager->getNumPresets())
    {
        // The host chose the program: the preset's gestures are no news to it.
        const audio::BaseAudioProcessor::HostChangeScope hostChange (*processor);
        manager->loadPreset (index);
        refreshAfterStateLoad();
    }
}

const juce::String ProcessorWrapper::getProgramName (int index)
{
    const auto* manager = getSettingsManager();
    return manager != nullptr ? manager->getPresetName (index) : juce::String();
}

void ProcessorWrapper::changeProgramName (int index, const juce::String& newName)
{
    if (auto* manager = getSettingsManager())
        manager->renamePreset (index, wrapperType == wrapperType_VST ? utf8FromByteCharacters (newName) : newName);
}

} // namespace rimo
