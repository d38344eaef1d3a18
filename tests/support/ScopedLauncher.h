#pragma once

#include "platform/Launcher.h"

#include <string>
#include <vector>

namespace rimo::test
{

/** Records every command line the launcher is asked to start, instead of
    starting anything, for the lifetime of the object. Message thread; allocates. */
class ScopedLauncher
{
public:
    ScopedLauncher()
    {
        platform::setLauncherForTesting ([this] (const std::vector<std::string>& commandLine) {
            commandLines.push_back (commandLine);
            return true;
        });
    }

    ~ScopedLauncher() { platform::setLauncherForTesting ({}); }

    ScopedLauncher (const ScopedLauncher&) = delete;
    ScopedLauncher& operator= (const ScopedLauncher&) = delete;

    /** The last argument of each command line asked for (what it opens), oldest first. */
    std::vector<std::string> getRequests() const
    {
        std::vector<std::string> requests;

        for (const auto& commandLine : commandLines)
            requests.push_back (commandLine.back());

        return requests;
    }

    /** The command lines asked for, oldest first. */
    const std::vector<std::vector<std::string>>& getCommandLines() const noexcept { return commandLines; }

private:
    std::vector<std::vector<std::string>> commandLines;
};

} // namespace rimo::test
