/*
 * Finds a processor's localised HTML help file under the common application data folder, at
 * maker/name/Help/name_code.html. getHelpFile tries the processor name, then its suite name, and
 * otherwise returns the path for a fixed name whether or not that file exists. getHelpAddress
 * tries the current language code, then "en", and builds a file URL anchored at the processor
 * name.
 */
#include "gui/HelpFile.h"

#include "framework/values/GlobalProperties.h"
#include "framework/values/Localization.h"
#include "framework/values/Utf8.h"
#include "platform/ApplicationDataFolders.h"
#include "platform/MakerName.h"

namespace rimo::gui
{
namespace
{
    constexpr const char* lastHelpName = "Sonfield";

    juce::String withoutBlanksAndColons (const juce::String& name)
    {
        return name.removeCharacters (" :");
    }

    bool isExistingFile (const juce::File& file)
    {
        return file != juce::File() && file.existsAsFile();
    }

    // Without a suiteName property the processor name comes back, so the loop tries the same path
    // twice.
    juce::String getSuiteName (const audio::BaseAudioProcessor& processor, const juce::String& processorName)
    {
        if (! processor.hasProperty<std::string> (processorProperty::suiteName))
            return processorName;

        return files::fromUtf8 (processor.getProperty<std::string> (processorProperty::suiteName));
    }
} // namespace

juce::File getHelpFileFor (const juce::String& name, const juce::String& code)
{
    const auto root = platform::getCommonApplicationDataFolder();

    // An unknown data folder yields the default juce::File, which isExistingFile and
    // getHelpAddress treat as no path.
    if (root.empty())
        return {};

    // Example: name "A: B" with code "de" gives folder "A  B" (colon to space) and file
    // "AB_de.html".
    return juce::File (files::fromUtf8 (root))
        .getChildFile (platform::makerName)
        .getChildFile (name.replaceCharacter (':', ' '))
        .getChildFile ("Help")
        .getChildFile (withoutBlanksAndColons (name) + "_" + code + ".html");
}

juce::File getHelpFile (const audio::BaseAudioProcessor& processor, const juce::String& code)
{
    const auto processorName = files::fromUtf8 (processor.getName());

    for (const auto& name : { processorName, getSuiteName (processor, processorName) })
        if (const auto file = getHelpFileFor (name, code); isExistingFile (file))
            return file;

    return getHelpFileFor (lastHelpName, code);
}

juce::String getHelpAddress (const audio::BaseAudioProcessor& processor)
{
    auto file = getHelpFile (processor, files::fromUtf8 (localization::getCurrentLanguageCode()));

    if (! isExistingFile (file))
        file = getHelpFile (processor, "en");

    // Without any path there is nothing a viewer could even report as missing.
    if (file == juce::File())
        return {};

    return juce::URL (file).toString (false) + "#" + withoutBlanksAndColons (files::fromUtf8 (processor.getName()));
}

} // namespace rimo::gui
