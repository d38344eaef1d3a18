#pragma once

#include "framework/values/PropertyContainer.h"

#include <cstdint>

namespace rimo
{

/** Property numbers of the process-wide settings container. */
namespace globalProperty
{
    /** std::string: the user's temporary folder, UTF-8, ending with "/". */
    constexpr std::int32_t temporaryFolder = 0;

    /** rimo::localization::Language: the current UI language. */
    constexpr std::int32_t uiLanguage = 4;
}

/** Property numbers the host bridge sets on the processor it wraps. */
namespace processorProperty
{
    /** std::string: the name of the processor's suite, UTF-8 ("Kelvora"), under
        which its help and translation files are looked for next. */
    constexpr std::int32_t suiteName = 6;

    /** std::string: the name of the host's track, UTF-8. */
    constexpr std::int32_t trackName = 8;

    /** std::uint32_t: the colour of the host's track, ARGB. */
    constexpr std::int32_t trackColour = 9;
}

/** The process-wide settings container, made when the module loads with the
    temporary folder as its property 0, and destroyed when it unloads. Not
    synchronised: set-up and message thread. */
PropertyContainer& getGlobalProperties();

} // namespace rimo
