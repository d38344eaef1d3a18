#include "platform/Launcher.h"

#include "platform/Utf8.h"

#include <juce_core/juce_core.h>

#include <utility>

namespace rimo::platform
{
namespace
{
    LaunchRequestHandler& testLauncher()
    {
        static LaunchRequestHandler handler;
        return handler;
    }

    // No shell in between, so quotes, blanks or '$' in a path cannot turn into commands.
    bool startXdgOpen (const std::string& address)
    {
        juce::ChildProcess process;
        return process.start (juce::StringArray { "xdg-open", fromUtf8 (address) }, 0);
    }
} // namespace

bool openInDefaultBrowser (const std::string& address)
{
    if (address.empty())
        return false;

    if (const auto& handler = testLauncher())
        return handler (address);

    return startXdgOpen (address);
}

void setLauncherForTesting (LaunchRequestHandler handler)
{
    testLauncher() = std::move (handler);
}

} // namespace rimo::platform
