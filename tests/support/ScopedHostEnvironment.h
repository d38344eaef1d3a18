#pragma once

#include "host/HostEnvironment.h"

#include <optional>
#include <utility>

namespace rimo::test
{

/** Pretends to run in another host for the lifetime of the object, then puts back
    whatever was in force before (so scopes nest). Construct and destroy on the
    same thread; allocates. */
class ScopedHostEnvironment
{
public:
    explicit ScopedHostEnvironment (HostEnvironment::Description description)
    {
        HostEnvironment::setForTesting (std::move (description));
    }

    ~ScopedHostEnvironment()
    {
        HostEnvironment::setForTesting (std::move (previous));
    }

    ScopedHostEnvironment (const ScopedHostEnvironment&) = delete;
    ScopedHostEnvironment& operator= (const ScopedHostEnvironment&) = delete;

private:
    std::optional<HostEnvironment::Description> previous = HostEnvironment::getForTesting();
};

} // namespace rimo::test
