#pragma once

#include "framework/processor/BaseAudioProcessor.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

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

/** The help file to show for the processor: getHelpFile in the current UI
    language when it exists, else in English (which need not exist). Message
    thread; reads the file system; allocates. */
juce::File getHelpFileToShow (const audio::BaseAudioProcessor& processor);

/** What Help does: start commandLine, or, when it is empty, show problem (a
    translated message) instead. */
struct HelpLaunch
{
    std::vector<std::string> commandLine;
    juce::String problem;
};

/** How helpFile is shown with opener (the path of the desktop's opener; empty when
    none is installed): the opener with the file's full path as its one argument,
    or a message when the file does not exist or there is no opener. Message
    thread; reads the file system; allocates. */
HelpLaunch planHelpLaunch (const juce::File& helpFile, const std::string& opener);

} // namespace rimo::gui
