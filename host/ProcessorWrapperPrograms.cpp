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
    if (millisecondCounter() - lastStateLoadTime.load() < programChangeHoldOffMs)
        return;

    // A preset is a file, never read on the thread that runs the blocks, where a
    // VST3 host's program parameter arrives. A VST 2.4 host reads the latency right
    // after effSetProgram, so it loads where it is sent.
    if (wrapperType != wrapperType_VST && ! juce::MessageManager::existsAndIsCurrentThread())
        programHandoff.handOver (index);
    else
        loadHostProgram (index);
}

void ProcessorWrapper::loadHostProgram (int index)
{
    auto* manager = getSettingsManager();

    if (manager == nullptr || index < 0 || index >= manager->getNumPresets())
        return;

    // The host chose the program: the preset's gestures are no news to it, but its
    // values are, and it reads them again.
    const audio::BaseAudioProcessor::HostChangeScope hostChange (*processor);
    manager->loadPreset (index);
    refreshAfterStateLoad();
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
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
