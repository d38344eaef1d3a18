#pragma once

#include "platform/ApplicationDataFolders.h"

#include <optional>
#include <utility>

namespace rimo::test
{

/** Points both application-data roots somewhere else for the lifetime of the
    object, then puts back whatever was in force before (so scopes nest).
    Construct and destroy on the same thread; allocates. */
class ScopedApplicationDataRoots
{
public:
    explicit ScopedApplicationDataRoots (platform::ApplicationDataRoots roots)
    {
        platform::setApplicationDataRootsForTesting (std::move (roots));
    }

    ~ScopedApplicationDataRoots()
    {
        platform::setApplicationDataRootsForTesting (std::move (previous));
    }

    ScopedApplicationDataRoots (const ScopedApplicationDataRoots&) = delete;
    ScopedApplicationDataRoots& operator= (const ScopedApplicationDataRoots&) = delete;

private:
    std::optional<platform::ApplicationDataRoots> previous = platform::getApplicationDataRootsForTesting();
};

} // namespace rimo::test
