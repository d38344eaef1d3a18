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

/** The process-wide settings container, made when the module loads with the
    temporary folder as its property 0, and destroyed when it unloads. Not
    synchronised: set-up and message thread. */
PropertyContainer& getGlobalProperties();

} // namespace rimo
