#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace rimo::localization
{

/** The languages the user interface can be shown in. The values are stored, so
    they never change. */
enum class Language : std::int32_t
{
    English = 0,
    German = 1,
    French = 2,
    Spanish = 3,
    Italian = 4,
    SimplifiedChinese = 5,
    TraditionalChinese = 6,
    Japanese = 7,
    Dutch = 8
};

/** A function from an English UTF-8 text to its translation. */
using TranslationFunction = std::function<std::string (const std::string&)>;

/** Installs a copy of the process-wide translation hook; an empty function removes
    it. Message thread (or set-up before any translation); allocates. */
void setTranslationFunction (TranslationFunction function);

/** The hook's result for the UTF-8 text when a hook is installed, else the text
    unchanged. Message thread; allocates. */
std::string translate (const std::string& text);

/** The display name of the language, translated; empty for a value outside the
    enumeration. Message thread; allocates. */
std::string getLanguageName (Language language);

/** The short code ("en", "zh-hans", "jp", ...) of the language, passed through
    translate like the names; empty for a value outside the enumeration.
    Message thread; allocates. */
std::string getLanguageCode (Language language);

/** The language of a code: "zh-hant" exactly, else the first two characters
    compared case-sensitively with the codes; English when nothing matches.
    Any thread; does not allocate. */
Language languageFromCode (const std::string& code) noexcept;

/** True for Simplified Chinese, Traditional Chinese and Japanese. Any thread. */
bool isCjkLanguage (Language language) noexcept;

/** The current UI language: property 4 of the process-wide settings
    (rimo::getGlobalProperties in framework/GlobalProperties.h); English when it
    is absent or holds no Language. Message thread. */
Language getCurrentLanguage();

/** getLanguageCode (getCurrentLanguage()). Message thread; allocates. */
std::string getCurrentLanguageCode();

/** Sets the current UI language to languageFromCode (code), notifying the
    settings container's listeners. Message thread; allocates. */
void setCurrentLanguageCode (const std::string& code);

/** The operating system's UI language (on Linux from the POSIX locale, see
    platform/SystemLanguage.h), English when it is none of ours. Message thread. */
Language getSystemLanguage();

} // namespace rimo::localization
