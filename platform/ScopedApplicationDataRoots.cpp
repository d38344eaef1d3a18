/*
 * Installs the given roots on construction and, on destruction, puts back the roots captured in
 * previous, which is initialised before the constructor body runs.
 */
#include "platform/ScopedApplicationDataRoots.h"

#include <utility>

namespace rimo::platform
{

ScopedApplicationDataRoots::ScopedApplicationDataRoots (ApplicationDataRoots roots)
{
    setApplicationDataRootsForTesting (std::move (roots));
}

ScopedApplicationDataRoots::~ScopedApplicationDataRoots()
{
    setApplicationDataRootsForTesting (std::move (previous));
}

} // namespace rimo::platform
