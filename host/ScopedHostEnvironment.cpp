/*
 * The member initialiser saves the previous test description before the constructor sets the new
 * one; the destructor restores it.
 */
#include "host/ScopedHostEnvironment.h"

#include <utility>

namespace rimo
{

ScopedHostEnvironment::ScopedHostEnvironment (HostEnvironment::Description description)
{
    HostEnvironment::setForTesting (std::move (description));
}

ScopedHostEnvironment::~ScopedHostEnvironment()
{
    HostEnvironment::setForTesting (std::move (previous));
}

} // namespace rimo
