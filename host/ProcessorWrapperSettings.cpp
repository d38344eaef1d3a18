/*
 * Keeps the per-user settings file and the interface language. The settings file sits in the user
 * application data folder, under the maker's name, as the settings application name plus ".prop".
 * Each persistent property that the settings manager lists is stored as an XML child named after
 * its text key, with its text in "val". Loading matches stored tags back to ids. The language code
 * comes from the stored setting, or else from the system, and its translation file is looked up
 * under the processor's name, then the suite name, then the editor's name.
 */
#include "host/ProcessorWrapper.h"

#include "framework/values/GlobalProperties.h"
#include "framework/values/Localization.h"
#include "framework/values/ProcessorDataFolder.h"
#include "framework/values/Utf8.h"
#include "platform/ApplicationDataFolders.h"
#include "platform/MakerName.h"
#include "platform/RegularFile.h"
#include "platform/SystemLanguage.h"

#include <map>

namespace rimo
{
namespace
{
    // The last name searched for a translation file, after the processor's name and the suite
    // name.
    constexpr const char* editorName = "Sonfield";

    // A stored code names a file, so only the characters of language codes pass.
    bool isPlausibleLanguageCode (const juce::String& code)
    {
        // An empty, overlong or unusual stored value makes getStoredLanguageCode use the system's
        // code instead.
        return code.isNotEmpty() && code.length() <= 16
               && code.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_");
    }

    // A failed read gives null, which clears JUCE's mappings; the false makes keys match
    // case-sensitively.
    std::unique_ptr<juce::LocalisedStrings> loadTranslations (const juce::File& file)
    {
        const auto contents = platform::readRegularFile (file, static_cast<std::size_t> (ProcessorWrapper::maxTranslationFileBytes));

        if (! contents.wasRead())
            return nullptr;

        return std::make_unique<juce::LocalisedStrings> (files::fromTextFileBytes (contents.bytes), false);
    }
}

juce::String ProcessorWrapper::getSettingsApplicationName() const
{
    const auto last = suiteName.getLastCharacter();
    // A suite name ending in a letter or digit is kept as it is; one ending otherwise, such as
    // "Suite " with major version 3, becomes "Suite 3".
    const auto name = juce::CharacterFunctions::isLetterOrDigit (last) ? suiteName : suiteName + juce::String (majorVersion);
    return withoutBlanksAndColons (name);
}

std::unique_ptr<SettingsFile> ProcessorWrapper::createPropertiesFile() const
{
    // The folder comes from our platform layer (XDG on Linux), not JUCE's default.
    const auto userFolder = platform::getUserApplicationDataFolder();
    // With no user folder the file is a default File, which SettingsFile::load treats as missing
    // and never writable.
    const auto file = userFolder.empty() ? juce::File()
                                         : juce::File (files::fromUtf8 (userFolder))
                                               .getChildFile (platform::makerName)
                                               .getChildFile (getSettingsApplicationName() + ".prop");
    return std::make_unique<SettingsFile> (file, settingsSavingDelayMs);
}

juce::String ProcessorWrapper::getSettingsKey (const char* suffix) const
{
    // For example, a processor named "My Gain" with "-Processor-Settings" gives
    // "My-Gain-Processor-Settings"; only spaces are replaced.
    return files::fromUtf8 (processor->getName()).replaceCharacter (' ', '-') + suffix;
}

ProcessorWrapper::PersistentProperties ProcessorWrapper::getPersistentProperties() const
{
    PersistentProperties list;

    // A processor that is not a settings manager lists nothing.
    if (auto* manager = getSettingsManager())
        manager->getPersistentProperties (list);

    return list;
}

void ProcessorWrapper::storeSettingsElement (const juce::String& elementName, const juce::String& key,
                                             const PropertyContainer& container, const PersistentProperties& list)
{
    juce::XmlElement element (elementName);

    // A property whose variant is empty gets no child, and loading skips it the same way.
    for (const auto& [textKey, id] : list)
        if (const auto value = container.getVariant (id); ! value.isEmpty())
            element.createNewChildElement (files::fromUtf8 (textKey))->setAttribute ("val", files::fromUtf8 (value.toString()));

    settingsFile->setValue (key, &element);
}

void ProcessorWrapper::applySettingsElement (const juce::String& key, PropertyContainer& container, const PersistentProperties& list)
{
    // Maps text keys to ids, so each stored child finds its property by tag name; a duplicate key
    // keeps the last id.
    std::map<std::string, std::int32_t> ids;

    for (const auto& [textKey, id] : list)
        ids[textKey] = id;

    const auto stored = settingsFile->getXmlValue (key);

    if (stored == nullptr)
        return;

    for (const auto* child : stored->getChildIterator())
    {
        const auto id = ids.find (child->getTagName().toStdString());

        // A tag no longer in the list is skipped, so the other values still load.
        if (id == ids.end())
            continue;

        try
        {
            // The current value supplies the type that the stored text is parsed into.
            const auto value = container.getVariant (id->second);

            if (value.isEmpty())
                continue;

            value.fromString (child->getStringAttribute ("val").toStdString());
            container.setProperty (id->second, value, true);
        }
        catch (const std::exception&)
        {
            // This value is damaged or of another type; the others still apply.
        }
    }
}

void ProcessorWrapper::saveProcessorSettings()
{
    const auto list = getPersistentProperties();

    // With nothing to persist nothing is written, so an element stored earlier under the key
    // stays.
    if (! list.empty())
        storeSettingsElement ("PROCESSOR-SETTINGS", getSettingsKey ("-Processor-Settings"), *processor, list);
}

void ProcessorWrapper::loadProcessorSettings()
{
    applySettingsElement (getSettingsKey ("-Processor-Settings"), *processor, getPersistentProperties());
}

juce::File ProcessorWrapper::getTranslationFile (const juce::String& name, const juce::String& languageCode)
{
    const auto folder = getProcessorDataFolder (platform::getCommonApplicationDataFolder(), name, "Localization");

    // No data folder gives an empty File, which then is no regular file and loads no translations.
    if (folder == juce::File())
        return {};

    // For example, name "Gain" and code "de" give "Gain_de.loc".
    return folder.getChildFile (withoutBlanksAndColons (name) + "_" + languageCode + ".loc");
}

std::string ProcessorWrapper::translateText (const std::string& text)
{
    // Text with no mapping comes back unchanged.
    return juce::translate (files::fromUtf8 (text)).toStdString();
}

juce::String ProcessorWrapper::getStoredLanguageCode() const
{
    const auto stored = settingsFile->getValue (uiLanguageKey);
    // A stored "../x" fails the character check, so the system's code is used.
    return isPlausibleLanguageCode (stored) ? stored : files::fromUtf8 (platform::getSystemLanguageCode());
}

void ProcessorWrapper::initialiseLanguage()
{
    const auto code = getStoredLanguageCode();
    auto file = getTranslationFile (files::fromUtf8 (processor->getName()), code);

    // Only a regular file hides the next candidate: a FIFO or folder there is no translation.
    if (! platform::isRegularFile (file) && processor->hasProperty<std::string> (processorProperty::suiteName))
        file = getTranslationFile (files::fromUtf8 (processor->getProperty<std::string> (processorProperty::suiteName)), code);

    // The editor's file is taken even if it is not there; the failed read then leaves no mappings.
    if (! platform::isRegularFile (file))
        file = getTranslationFile (editorName, code);

    // Set from the code even when no translation file was found.
    getGlobalProperties().setProperty (globalProperty::uiLanguage, localization::languageFromCode (code.toStdString()));
    juce::LocalisedStrings::setCurrentMappings (loadTranslations (file).release());
    // Installed after the mappings so that it translates through them.
    localization::setTranslationFunction (translateText);
}

} // namespace rimo
