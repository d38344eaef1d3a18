#pragma once

#include "platform/Launcher.h"

#include <string>
#include <vector>

namespace rimo::test
{

/** Records every address the launcher is asked to open, instead of starting
    anything, for the lifetime of the object. Message thread; allocates. */
class ScopedLauncher
{
public:
    ScopedLauncher()
    {
        platform::setLauncherForTesting ([this] (const std::string& address) {
            requests.push_back (address);
            return true;
        });
    }

    ~ScopedLauncher() { platform::setLauncherForTesting ({}); }

    ScopedLauncher (const ScopedLauncher&) = delete;
    ScopedLauncher& operator= (const ScopedLauncher&) = delete;

    /** The addresses asked for, oldest first. */
    const std::vector<std::string>& getRequests() const noexcept { return requests; }

private:
    std::vector<std::string> requests;
};

} // namespace rimo::test
