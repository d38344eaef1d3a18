#pragma once

#include "host/HostEnvironment.h"

#include <optional>

namespace rimo
{

/** Pretends to run in another host for the lifetime of the object, then puts back
    whatever was in force before (so scopes nest). For tests. Construct and destroy
    on the same thread; allocates. */
class ScopedHostEnvironment
{
public:
    explicit ScopedHostEnvironment (HostEnvironment::Description description);
    ~ScopedHostEnvironment();

    ScopedHostEnvironment (const ScopedHostEnvironment&) = delete;
    ScopedHostEnvironment& operator= (const ScopedHostEnvironment&) = delete;

private:
    std::optional<HostEnvironment::Description> previous = HostEnvironment::getForTesting();
};

} // namespace rimo
