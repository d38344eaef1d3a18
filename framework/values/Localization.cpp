/*
 * Maps each Language to a display name and a short code through a table indexed by the enumeration
 * value, and maps codes back to a Language by prefix. Names and codes both pass through a
 * replaceable process-wide translation hook, so an installed hook also sees the codes. The current
 * language is kept as property 4 of the global settings container. It is stored as the result of
 * languageFromCode, so an unknown code is saved as English.
 */
#include "framework/values/Localization.h"

#include "framework/values/GlobalProperties.h"
#include "platform/SystemLanguage.h"

#include <array>
#include <utility>

namespace rimo::localization
{
namespace
{
    struct LanguageEntry
    {
        const char* name;
        const char* code;
    };

    // Row n describes the Language whose value is n; findEntry relies on this order.
    constexpr std::array<LanguageEntry, 9> languageTable { {
        { "English", "en" },
        { "German", "de" },
        { "French", "fr" },
        { "Spanish", "es" },
        { "Italian", "it" },
        { "Simplified Chinese", "zh-hans" },
        { "Traditional Chinese", "zh-hant" },
        { "Japanese", "jp" },
        { "Dutch", "nl" },
    } };

    // Built on first use, so translating from another static initialiser is safe.
    TranslationFunction& translationHook()
    {
        static TranslationFunction hook;
        return hook;
    }

    const LanguageEntry* findEntry (Language language) noexcept
    {
        // A Language read from stored data may hold any integer. Values outside 0 to 8 give
        // nullptr instead of reading past the table.
        const auto index = static_cast<std::int32_t> (language);

        if (index < 0 || index >= static_cast<std::int32_t> (languageTable.size()))
            return nullptr;

        return &languageTable[static_cast<std::size_t> (index)];
    }
}

void setTranslationFunction (TranslationFunction function)
{
    translationHook() = std::move (function);
}

std::string translate (const std::string& text)
{
    const auto& hook = translationHook();
    // An empty hook returns the text unchanged, as a copy.
    return hook ? hook (text) : text;
}

std::string getLanguageName (Language language)
{
    const auto* entry = findEntry (language);
    return entry != nullptr ? translate (entry->name) : std::string();
}

std::string getLanguageCode (Language language)
{
    const auto* entry = findEntry (language);
    return entry != nullptr ? translate (entry->code) : std::string();
}

Language languageFromCode (const std::string& code) noexcept
{
    // This is checked before the prefix table, whose "zh" entry would otherwise take it as
    // Simplified Chinese.
    if (code == "zh-hant")
        return Language::TraditionalChinese;

    // Only the two-letter prefix counts, so "de-AT" is German and "zh-tw" Simplified Chinese.
    static constexpr std::array<std::pair<const char*, Language>, 8> prefixes { {
        { "en", Language::English },
        { "de", Language::German },
        { "fr", Language::French },
        { "es", Language::Spanish },
        { "it", Language::Italian },
        { "jp", Language::Japanese },
        { "nl", Language::Dutch },
        { "zh", Language::SimplifiedChinese },
    } };

    for (const auto& [text, language] : prefixes)
        if (code.compare (0, 2, text) == 0)
            return language;

    return Language::English;
}

bool isCjkLanguage (Language language) noexcept
{
    return language == Language::SimplifiedChinese
           || language == Language::TraditionalChinese
           || language == Language::Japanese;
}

Language getCurrentLanguage()
{
    // English is the fallback when property 4 is absent or holds no Language.
    return getGlobalProperties().getProperty (globalProperty::uiLanguage, Language::English);
}

std::string getCurrentLanguageCode()
{
    return getLanguageCode (getCurrentLanguage());
}

void setCurrentLanguageCode (const std::string& code)
{
    getGlobalProperties().setProperty (globalProperty::uiLanguage, languageFromCode (code));
}

Language getSystemLanguage()
{
    // A system code matching none of the prefixes gives English.
    return languageFromCode (platform::getSystemLanguageCode());
}

} // namespace rimo::localization
