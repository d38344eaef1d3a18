#pragma once

#include "platform/ApplicationDataFolders.h"

#include <optional>

namespace rimo::platform
{

/** Points both application-data roots somewhere else for the lifetime of the
    object, then puts back whatever was in force before (so scopes nest). For
    tests. Construct and destroy on the same thread; allocates. */
class ScopedApplicationDataRoots
{
public:
    explicit ScopedApplicationDataRoots (ApplicationDataRoots roots);
    ~ScopedApplicationDataRoots();

    ScopedApplicationDataRoots (const ScopedApplicationDataRoots&) = delete;
    ScopedApplicationDataRoots& operator= (const ScopedApplicationDataRoots&) = delete;

private:
    std::optional<ApplicationDataRoots> previous = getApplicationDataRootsForTesting();
};

} // namespace rimo::platform
