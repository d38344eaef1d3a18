#include "framework/Localization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

using rimo::localization::Language;
namespace loc = rimo::localization;

namespace
{
    /** Removes any hook a test installed, so tests do not leak into each other. */
    class LocalizationTest : public ::testing::Test
    {
    protected:
        void TearDown() override { loc::setTranslationFunction ({}); }
    };

    struct LanguageCase
    {
        Language language;
        const char* name;
        const char* code;
    };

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

    loc::setTranslationFunction ([] (const std::string& text)
    {
        auto upper = text;
        std::transform (upper.begin(), upper.end(), upper.begin(),
                        [] (unsigned char ch) { return static_cast<char> (std::toupper (ch)); });
        return upper;
    });

    EXPECT_EQ (loc::translate ("Input"), "INPUT");
    EXPECT_EQ (loc::getLanguageName (Language::German), "GERMAN");
    EXPECT_EQ (loc::getLanguageCode (Language::German), "DE");

    loc::setTranslationFunction ({});
    EXPECT_EQ (loc::translate ("Input"), "Input");
}
