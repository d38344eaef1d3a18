#pragma once

#include "framework/processor/BaseAudioProcessor.h"

#include <juce_core/juce_core.h>

namespace rimo::gui
{

/** The maker's web page, opened by the header's logo. */
constexpr const char* makerWebAddress = "https://www.example.com/";

/** The help file of name in language code: the common application-data folder,
    "Rimo Digital", name with each ':' made a blank, "Help", then name without
    blanks and ':', "_", code and ".html". juce::File() when the system has no
    common application-data folder. Message thread; allocates. */
juce::File getHelpFileFor (const juce::String& name, const juce::String& code);

/** The first help file in code that exists: the processor's, its suite's
    (processorProperty::suiteName, the processor's name when absent), else the
    "Sonfield" file without looking whether it exists. Message thread; reads the
    file system; allocates. */
juce::File getHelpFile (const audio::BaseAudioProcessor& processor, const juce::String& code);

/** The address that opens the processor's help: getHelpFile in the current UI
    language, else in English, as a file URL with the page of the processor (its
    name without blanks and ':') as fragment; empty when no path could be made.
    Message thread; reads the file system; allocates. */
juce::String getHelpAddress (const audio::BaseAudioProcessor& processor);

} // namespace rimo::gui
