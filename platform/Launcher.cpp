/*
 * Starts external programs and opens addresses through the desktop opener, xdg-open.
 * openInDefaultBrowser builds a two-item command line and passes it to startProgram. startProgram
 * hands it to the test handler when one is set, and otherwise starts a child process directly.
 * findDesktopOpener only looks the opener up on PATH; it never runs it.
 */
#include "platform/Launcher.h"

#include "platform/Utf8.h"

#include <juce_core/juce_core.h>

#include <unistd.h>

#include <utility>

namespace rimo::platform
{
namespace
{
    constexpr const char* desktopOpenerName = "xdg-open";

    LaunchRequestHandler& testLauncher()
    {
        static LaunchRequestHandler handler;
        return handler;
    }

    // No shell in between, so quotes, blanks or '$' in a path cannot turn into commands.
    bool startProcess (const std::vector<std::string>& commandLine)
    {
        juce::StringArray arguments;

        for (const auto& argument : commandLine)
            arguments.add (fromUtf8 (argument));

        juce::ChildProcess process;
        // Stream flags of 0 capture neither of the child's output streams.
        return process.start (arguments, 0);
    }

    bool isExecutableFile (const juce::String& path)
    {
        return juce::File (path).existsAsFile() && ::access (path.toRawUTF8(), X_OK) == 0;
    }
} // namespace

bool openInDefaultBrowser (const std::string& address)
{
    if (address.empty())
        return false;

    return startProgram ({ desktopOpenerName, address });
}

bool startProgram (const std::vector<std::string>& commandLine)
{
    if (commandLine.empty())
        return false;

    // An empty handler converts to false, so a real process starts only when no test handler is
    // set.
    if (const auto& handler = testLauncher())
        return handler (commandLine);

    return startProcess (commandLine);
}

std::string findDesktopOpener()
{
    // PATH is split at ':'. An unset PATH yields no folders and therefore an empty result.
    const auto folders = juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {});

    // A relative folder would depend on the host's working directory.
    for (const auto& folder : folders)
        if (juce::File::isAbsolutePath (folder))
            if (const auto path = juce::File (folder).getChildFile (desktopOpenerName).getFullPathName(); isExecutableFile (path))
                return path.toStdString();

    return {};
}

void setLauncherForTesting (LaunchRequestHandler handler)
{
    testLauncher() = std::move (handler);
}

} // namespace rimo::platform
