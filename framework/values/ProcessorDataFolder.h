#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace rimo
{

/** The folder of one kind of a processor's data below an application-data root
    (a UTF-8 path, as rimo::platform gives it): the root, platform::makerName,
    processorName with each ':' made a blank, then kind ("Presets", "Help",
    "Localization"). juce::File() for an empty root, as a path from the file-system
    root would put the data where no one looks. Any thread; allocates. */
juce::File getProcessorDataFolder (const std::string& root, const juce::String& processorName, const juce::String& kind);

/** name without its blanks and ':', as the names of a processor's help,
    translation and settings files spell it ("SoundLab" for "Sound  Lab"). Any
    thread; allocates. */
juce::String withoutBlanksAndColons (const juce::String& name);

} // namespace rimo
