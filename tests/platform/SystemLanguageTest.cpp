/*
 * Checks how locale names and environment variables map to the short language codes the program
 * uses. It also checks that the process-wide provider behind getSystemLanguageCode can be replaced
 * and restored. languageCodeFromEnvironment takes a lookup function, so the tests feed it a map
 * instead of the real environment.
 */
#include "platform/SystemLanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace rimo::platform;

TEST (SystemLanguageTest, LocaleNamesMapToLanguageCodes)
{
    // The part before "_", "." or "@" decides, without regard to case ("ES_es" gives "es"), and
    // Japanese maps to "jp". Chinese becomes "zh-hant" for the TW, HK and MO regions and "zh-hans"
    // otherwise, including "zh@TW", where the region follows "@" rather than "_". C, POSIX, empty
    // and a name with no language part all give "en".
    const std::pair<const char*, const char*> cases[] = {
        { "de_DE.UTF-8", "de" },
        { "de_AT", "de" },
        { "fr_CA.UTF-8@euro", "fr" },
        { "en_US.UTF-8", "en" },
        { "nl_BE", "nl" },
        { "it", "it" },
        { "ES_es", "es" },
        { "ja_JP.UTF-8", "jp" },
        { "ja", "jp" },
        { "zh_TW.UTF-8", "zh-hant" },
        { "zh_HK", "zh-hant" },
        { "zh_hk.utf8", "zh-hant" },
        { "zh_MO", "zh-hant" },
        { "zh_MO.UTF-8", "zh-hant" },
        { "zh_CN.UTF-8", "zh-hans" },
        { "zh_SG", "zh-hans" },
        { "zh", "zh-hans" },
        { "zh.UTF-8", "zh-hans" },
        { "zh@TW", "zh-hans" },
        { "pt_BR.UTF-8", "pt" },
        { "C", "en" },
        { "C.UTF-8", "en" },
        { "POSIX", "en" },
        { "", "en" },
        { "_TW", "en" },
    };

    for (const auto& [name, code] : cases)
        EXPECT_EQ (languageCodeFromLocaleName (name), code) << '"' << name << '"';
}

TEST (SystemLanguageTest, LcAllThenLcMessagesThenLangDecide)
{
    using Environment = std::map<std::string, std::string>;

    // LC_ALL beats LC_MESSAGES, which beats LANG, and an empty value counts as unset and falls
    // through. LC_CTYPE and LANGUAGE are never consulted, so the last case ends at "en".
    const std::pair<Environment, const char*> cases[] = {
        { {}, "en" },
        { { { "LANG", "de_DE.UTF-8" } }, "de" },
        { { { "LC_MESSAGES", "fr_FR" }, { "LANG", "de_DE" } }, "fr" },
        { { { "LC_ALL", "ja_JP.UTF-8" }, { "LC_MESSAGES", "fr_FR" }, { "LANG", "de_DE" } }, "jp" },
        { { { "LC_ALL", "" }, { "LC_MESSAGES", "" }, { "LANG", "zh_TW" } }, "zh-hant" },
        { { { "LC_CTYPE", "it_IT" }, { "LANGUAGE", "nl" } }, "en" },
    };

    for (const auto& [environment, code] : cases)
    {
        // A missing variable gives null, the way getenv reports one.
        const auto lookup = [&environment = environment] (const char* name) -> const char* {
            const auto found = environment.find (name);
            return found != environment.end() ? found->second.c_str() : nullptr;
        };

        EXPECT_EQ (languageCodeFromEnvironment (lookup), code);
    }
}

TEST (SystemLanguageTest, TheProviderCanBeReplacedAndRestored)
{
    // Captured first, so that clearing the replacement can be shown to bring back the answer taken
    // from the process.
    const auto fromProcess = getSystemLanguageCode();

    setSystemLanguageProvider ([] { return std::string ("nl"); });
    EXPECT_EQ (getSystemLanguageCode(), "nl");

    setSystemLanguageProvider ({});
    EXPECT_EQ (getSystemLanguageCode(), fromProcess);
}
