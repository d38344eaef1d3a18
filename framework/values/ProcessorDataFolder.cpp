/*
 * Builds a processor's data folder below a UTF-8 root from the maker, processor and kind names,
 * and strips blanks and colons from names.
 */
#include "framework/values/ProcessorDataFolder.h"

#include "framework/values/Utf8.h"
#include "platform/MakerName.h"

namespace rimo
{

juce::File getProcessorDataFolder (const std::string& root, const juce::String& processorName, const juce::String& kind)
{
    if (root.empty())
        return {};

    // Only ':' is replaced; every other character of processorName passes into the folder name
    // unchanged.
    return juce::File (files::fromUtf8 (root))
        .getChildFile (platform::makerName)
        .getChildFile (processorName.replaceCharacter (':', ' '))
        .getChildFile (kind);
}

juce::String withoutBlanksAndColons (const juce::String& name)
{
    return name.removeCharacters (" :");
}

} // namespace rimo
