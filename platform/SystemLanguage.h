#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rimo::platform
{

/** Reads an environment variable: its value, or null when it is not set. */
using EnvironmentLookup = std::function<const char*(const char* name)>;

/** Gives the system language as a code ("en", "de", "fr", ..., "zh-hans",
    "zh-hant", "jp"): what languageFromCode in the framework reads. */
using SystemLanguageProvider = std::function<std::string()>;

/** The code of a POSIX locale name (language[_territory][.codeset][@modifier]):
    "ja" becomes "jp", "zh" with territory TW, HK or MO "zh-hant", any other "zh"
    "zh-hans", other languages their lower-case language part; "C", "POSIX" and
    an empty name give "en". Any thread; allocates. */
std::string languageCodeFromLocaleName (std::string_view localeName);

/** The code of the first of LC_ALL, LC_MESSAGES and LANG that is set and not
    empty, read through lookup; "en" when none is. Any thread; allocates. */
std::string languageCodeFromEnvironment (const EnvironmentLookup& lookup);

/** The system language code from the installed provider; by default
    languageCodeFromEnvironment on the process environment. Message thread;
    allocates. */
std::string getSystemLanguageCode();

/** Replaces the provider (tests); an empty function restores the default.
    Message thread. */
void setSystemLanguageProvider (SystemLanguageProvider provider);

} // namespace rimo::platform
