#include "host/ProcessorWrapper.h"

#include <thread>
#include <vector>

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
    if (const auto pending = programHandoff.getPending())
        return *pending;

    const auto* manager = getSettingsManager();
    return manager != nullptr ? manager->getCurrentPresetIndex() : 0;
}

void ProcessorWrapper::setCurrentProgram (int index)
{
    if (millisecondCounter() - lastStateLoadTime.load() < programChangeHoldOffMs)
        return;

    // A preset is a file, never read on the thread that runs the blocks: a host
    // playing the program's automation from there hands it over. A VST 2.4 host
    // reads the latency right after effSetProgram, so it loads where it is sent.
    if (wrapperType != wrapperType_VST && blockThread.load() == std::this_thread::get_id())
    {
        for (auto& edited : hostEditedSinceHandOver)
            edited.store (false);

        programHandoff.handOver (index);
        return;
    }

    bool loaded = false;
    changeSettingsForHost ([&] {
        programHandoff.drop();
        loaded = applyHostProgram (index);
    });

    if (loaded)
        tellHostOfLoadedSettings (true);
}

void ProcessorWrapper::loadHandedOverProgram()
{
    bool loaded = false;
    changeSettingsForHost ([&] {
        if (const auto index = programHandoff.take())
            loaded = applyHostProgram (*index);
    });

    if (loaded)
        tellHostOfLoadedSettings (true);
}

// The host's edits made after it handed a program over came later, so they stay.
// The host chose the program: the preset's gestures are no news to it, but its
// values are, and it reads them again.
bool ProcessorWrapper::applyHostProgram (int index)
{
    auto* manager = getSettingsManager();

    if (manager == nullptr || index < 0 || index >= manager->getNumPresets())
        return false;

    std::vector<std::pair<std::int32_t, float>> laterHostEdits;
    for (const auto& [parameterIndex, parameter] : parameterWrappers)
        if (hostEditedSinceHandOver[static_cast<std::size_t> (parameterIndex)].exchange (false))
            laterHostEdits.emplace_back (parameterIndex, processor->getParameterValue (parameterIndex));

    const audio::BaseAudioProcessor::HostChangeScope hostChange (*processor);
    manager->loadPreset (index);

    for (const auto& [parameterIndex, value] : laterHostEdits)
        processor->setParameterValue (parameterIndex, value, parameterWrappers.at (parameterIndex), true);

    takeLoadedSettings();
    return true;
}

void ProcessorWrapper::noteHostEdit (std::int32_t index, const void* sender)
{
    const auto parameter = parameterWrappers.find (index);

    if (parameter != parameterWrappers.end() && parameter->second == sender && programHandoff.getPending().has_value())
        hostEditedSinceHandOver[static_cast<std::size_t> (index)].store (true);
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
