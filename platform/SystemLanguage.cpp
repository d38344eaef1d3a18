/*
 * Maps the process's locale to a language code, with a provider tests can replace.
 * getSystemLanguageCode calls the installed provider when one is set and otherwise reads LC_ALL,
 * LC_MESSAGES and LANG through getenv. languageCodeFromLocaleName reduces a locale name to its
 * lower-case language part, with special cases for Japanese and Chinese.
 */
#include "platform/SystemLanguage.h"

#include <cstdlib>
#include <utility>

namespace rimo::platform
{
namespace
{
    char toLower (char c) noexcept
    {
        // ASCII only, so the result does not depend on the current C locale.
        return (c >= 'A' && c <= 'Z') ? static_cast<char> (c - 'A' + 'a') : c;
    }

    std::string lowerCase (std::string_view text)
    {
        std::string result (text);

        for (auto& c : result)
            c = toLower (c);

        return result;
    }

    std::string defaultLanguageCode()
    {
        return languageCodeFromEnvironment ([] (const char* name) { return std::getenv (name); });
    }

    SystemLanguageProvider& installedProvider()
    {
        // Constructed on first use and empty until setSystemLanguageProvider installs a function;
        // an empty one makes getSystemLanguageCode read the environment.
        static SystemLanguageProvider provider;
        return provider;
    }
}

std::string languageCodeFromLocaleName (std::string_view localeName)
{
    // The language part ends at the first '_', '.' or '@'; npos keeps the whole name, so "de"
    // stays "de".
    const auto languageEnd = localeName.find_first_of ("_.@");
    const auto language = lowerCase (localeName.substr (0, languageEnd));

    if (language.empty() || language == "c" || language == "posix")
        return "en";

    if (language == "ja")
        return "jp";

    if (language == "zh")
    {
        std::string_view territory;

        // A territory is taken only when '_' comes first: "zh_TW.UTF-8" gives "tw" and so
        // "zh-hant", while "zh.UTF-8" gives an empty territory and "zh-hans".
        if (languageEnd != std::string_view::npos && localeName[languageEnd] == '_')
        {
            territory = localeName.substr (languageEnd + 1);
            territory = territory.substr (0, territory.find_first_of (".@"));
        }

        const auto region = lowerCase (territory);
        return (region == "tw" || region == "hk" || region == "mo") ? "zh-hant" : "zh-hans";
    }

    return language;
}

std::string languageCodeFromEnvironment (const EnvironmentLookup& lookup)
{
    // The order in which POSIX lets one override the next for messages.
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        const char* value = lookup (name);

        if (value != nullptr && value[0] != '\0')
            return languageCodeFromLocaleName (value);
    }

    return "en";
}

std::string getSystemLanguageCode()
{
    const auto& provider = installedProvider();
    return provider ? provider() : defaultLanguageCode();
}

void setSystemLanguageProvider (SystemLanguageProvider provider)
{
    installedProvider() = std::move (provider);
}

} // namespace rimo::platform
