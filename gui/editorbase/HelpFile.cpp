/*
 * Finds a plug-in's help page by trying the processor's name, then its suite name, then a fixed
 * fallback name. The current UI language is tried before English. planHelpLaunch then turns the
 * chosen file into an argument list for the opener, or into a translated message.
 */
#include "gui/editorbase/HelpFile.h"

#include "framework/values/GlobalProperties.h"
#include "framework/values/Localization.h"
#include "framework/values/ProcessorDataFolder.h"
#include "framework/values/Utf8.h"
#include "platform/ApplicationDataFolders.h"

namespace rimo::gui
{
namespace
{
    // The name used when neither the processor's nor the suite's file exists.
    constexpr const char* lastHelpName = "Sonfield";

    bool isExistingFile (const juce::File& file)
    {
        // The empty File is rejected before the file system is asked.
        return file != juce::File() && file.existsAsFile();
    }

    juce::String getSuiteName (const audio::BaseAudioProcessor& processor, const juce::String& processorName)
    {
        // Without the property, the loop in getHelpFile tries the processor's name twice.
        if (! processor.hasProperty<std::string> (processorProperty::suiteName))
            return processorName;

        return files::fromUtf8 (processor.getProperty<std::string> (processorProperty::suiteName));
    }
} // namespace

juce::File getHelpFileFor (const juce::String& name, const juce::String& code)
{
    const auto folder = getProcessorDataFolder (platform::getCommonApplicationDataFolder(), name, "Help");

    // Having no common folder gives the empty File, which isExistingFile rejects.
    if (folder == juce::File())
        return {};

    return folder.getChildFile (withoutBlanksAndColons (name) + "_" + code + ".html");
}

juce::File getHelpFile (const audio::BaseAudioProcessor& processor, const juce::String& code)
{
    const auto processorName = files::fromUtf8 (processor.getName());

    for (const auto& name : { processorName, getSuiteName (processor, processorName) })
        if (const auto file = getHelpFileFor (name, code); isExistingFile (file))
            return file;

    // This file is returned unchecked; getHelpFileToShow checks it before falling back to English.
    return getHelpFileFor (lastHelpName, code);
}

juce::File getHelpFileToShow (const audio::BaseAudioProcessor& processor)
{
    const auto file = getHelpFile (processor, files::fromUtf8 (localization::getCurrentLanguageCode()));
    // English is tried only when the current language's file is missing, and the English file may
    // be missing too; planHelpLaunch then reports it.
    return isExistingFile (file) ? file : getHelpFile (processor, "en");
}

HelpLaunch planHelpLaunch (const juce::File& helpFile, const std::string& opener)
{
    // A missing file is reported before a missing opener.
    if (! isExistingFile (helpFile))
        return { {}, juce::translate ("No help file is installed for this plug-in.") };

    if (opener.empty())
        return { {}, juce::translate ("The help file cannot be opened: no program to open it (xdg-open) is installed.") + "\n" + helpFile.getFullPathName() };

    // The path is one argument of its own, so no character in it reaches a shell.
    return { { opener, helpFile.getFullPathName().toStdString() }, {} };
}

} // namespace rimo::gui
