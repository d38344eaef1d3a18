/*
 * Tests localization. Languages map to names and codes through a table, and a code maps back to a
 * Language by its two-letter prefix, with an exact "zh-hant" as the only Traditional Chinese case
 * shown. Other tests cover which languages count as CJK, the translate hook, the current language
 * stored under uiLanguage in the global properties, the listener notices sent when it is set, and
 * the system language read from a platform provider. The fixture copies the globals when it is
 * built and restores them, the hook and the provider in TearDown.
 */
#include "framework/values/Localization.h"

#include "framework/values/GlobalProperties.h"
#include "platform/SystemLanguage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

using rimo::localization::Language;
namespace loc = rimo::localization;

namespace
{
/** Restores the process-wide hook, settings and language provider a test
        changed, so tests do not leak into each other. */
class LocalizationTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        loc::setTranslationFunction ({});
        rimo::platform::setSystemLanguageProvider ({});
        rimo::getGlobalProperties() = savedGlobals;
    }

    // The copy is taken when the fixture is built, before the test body runs, so TearDown can
    // assign it back.
    const rimo::PropertyContainer savedGlobals = rimo::getGlobalProperties();
};

// Records each notified property id together with its value read as a Language.
struct LanguageListener : rimo::PropertyContainer::Listener
{
    void propertyChanged (std::int32_t id, const Variant& value) override
    {
        ids.push_back (id);
        languages.push_back (value.get<Language>());
    }

    std::vector<std::int32_t> ids;
    std::vector<Language> languages;
};

struct LanguageCase
{
    Language language;
    const char* name;
    const char* code;
};

// Note that Japanese uses the code "jp", not "ja".
constexpr LanguageCase languageCases[] = {
    { Language::English, "English", "en" },
    { Language::German, "German", "de" },
    { Language::French, "French", "fr" },
    { Language::Spanish, "Spanish", "es" },
    { Language::Italian, "Italian", "it" },
    { Language::SimplifiedChinese, "Simplified Chinese", "zh-hans" },
    { Language::TraditionalChinese, "Traditional Chinese", "zh-hant" },
    { Language::Japanese, "Japanese", "jp" },
    { Language::Dutch, "Dutch", "nl" },
};
}

TEST_F (LocalizationTest, NamesAndCodesFollowTheTableAndCodesRoundTrip)
{
    for (const auto& c : languageCases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (loc::getLanguageName (c.language), c.name);
        EXPECT_EQ (loc::getLanguageCode (c.language), c.code);
        EXPECT_EQ (loc::languageFromCode (c.code), c.language);
    }
}

TEST_F (LocalizationTest, ValuesOutsideTheEnumerationGiveEmptyTexts)
{
    for (const auto value : { -1, 9, 1000 })
    {
        EXPECT_EQ (loc::getLanguageName (static_cast<Language> (value)), "");
        EXPECT_EQ (loc::getLanguageCode (static_cast<Language> (value)), "");
    }
}

TEST_F (LocalizationTest, CodesMapByTwoLetterPrefixCaseSensitively)
{
    // Any "zh" form other than exactly "zh-hant" becomes Simplified Chinese, even "zh-tw" and
    // "zh-hant-x". "ja" and upper-case "DE" match no prefix and fall back to English. So do "e"
    // and the empty code, which are shorter than a prefix.
    const std::pair<const char*, Language> cases[] = {
        { "zh-hant", Language::TraditionalChinese },
        { "zh-hans", Language::SimplifiedChinese },
        { "zh", Language::SimplifiedChinese },
        { "zh-tw", Language::SimplifiedChinese },
        { "zh-hant-x", Language::SimplifiedChinese },
        { "de-AT", Language::German },
        { "nl", Language::Dutch },
        { "jp", Language::Japanese },
        { "ja", Language::English },
        { "DE", Language::English },
        { "e", Language::English },
        { "", Language::English },
    };

    for (const auto& [code, expected] : cases)
        EXPECT_EQ (loc::languageFromCode (code), expected) << '"' << code << '"';
}

TEST_F (LocalizationTest, OnlyChineseAndJapaneseAreCjk)
{
    for (const auto& c : languageCases)
    {
        const bool expected = c.language == Language::SimplifiedChinese
                              || c.language == Language::TraditionalChinese
                              || c.language == Language::Japanese;
        EXPECT_EQ (loc::isCjkLanguage (c.language), expected) << c.name;
    }
}

TEST_F (LocalizationTest, TranslateUsesTheHookOnlyWhileOneIsInstalled)
{
    EXPECT_EQ (loc::translate ("Input"), "Input");

    loc::setTranslationFunction ([] (const std::string& text) {
        auto upper = text;
        std::transform (upper.begin(), upper.end(), upper.begin(),
                        [] (unsigned char ch) { return static_cast<char> (std::toupper (ch)); });
        return upper;
    });

    EXPECT_EQ (loc::translate ("Input"), "INPUT");
    // Names and codes also pass through the hook, so an upper-casing hook turns them into GERMAN
    // and DE.
    EXPECT_EQ (loc::getLanguageName (Language::German), "GERMAN");
    EXPECT_EQ (loc::getLanguageCode (Language::German), "DE");

    loc::setTranslationFunction ({});
    EXPECT_EQ (loc::translate ("Input"), "Input");
}

TEST_F (LocalizationTest, CurrentLanguageIsEnglishUntilSetAndWhenNotALanguage)
{
    auto& globals = rimo::getGlobalProperties();
    // An empty container holds no uiLanguage entry, so the current language falls back to English.
    globals = rimo::PropertyContainer();
    EXPECT_EQ (loc::getCurrentLanguage(), Language::English);
    EXPECT_EQ (loc::getCurrentLanguageCode(), "en");

    // An int32 stored under uiLanguage is not read as a Language, so the result stays English
    // instead of taking the number 1.
    globals.setProperty (rimo::globalProperty::uiLanguage, std::int32_t { 1 }, false);
    EXPECT_EQ (loc::getCurrentLanguage(), Language::English) << "an int32 is not a Language";

    globals.setProperty (rimo::globalProperty::uiLanguage, Language::German);
    EXPECT_EQ (loc::getCurrentLanguage(), Language::German);
    EXPECT_EQ (loc::getCurrentLanguageCode(), "de");
}

TEST_F (LocalizationTest, SettingACodeStoresItsLanguageAndNotifies)
{
    LanguageListener listener;
    rimo::getGlobalProperties().addListener (&listener);

    // "ja" stores English and "nl-BE" stores Dutch. Each call sends one notice, four in all.
    for (const auto* code : { "zh-hant", "ja", "jp", "nl-BE" })
        loc::setCurrentLanguageCode (code);

    rimo::getGlobalProperties().removeListener (&listener);

    EXPECT_EQ (listener.ids, (std::vector<std::int32_t> (4, rimo::globalProperty::uiLanguage)));
    EXPECT_EQ (listener.languages, (std::vector<Language> { Language::TraditionalChinese, Language::English,
                                                            Language::Japanese, Language::Dutch }));
    // The code is derived from the stored Language, so "nl-BE" reads back as "nl".
    EXPECT_EQ (loc::getCurrentLanguageCode(), "nl");
}

TEST_F (LocalizationTest, SystemLanguageComesFromTheProvider)
{
    const std::pair<const char*, Language> cases[] = {
        { "de", Language::German },
        { "jp", Language::Japanese },
        { "zh-hant", Language::TraditionalChinese },
        { "zh-hans", Language::SimplifiedChinese },
        { "pt", Language::English },
    };

    for (const auto& [code, expected] : cases)
    {
        // The lambda captures its own string copy, so it does not depend on the loop variable
        // staying alive. The unknown code "pt" maps to English.
        rimo::platform::setSystemLanguageProvider ([code = std::string (code)] { return code; });
        EXPECT_EQ (loc::getSystemLanguage(), expected) << code;
    }
}
