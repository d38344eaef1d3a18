/*
 * Answers the host-rule queries either from the real process and desktop or from a test
 * description installed process-wide. One function-local static holds that description behind a
 * mutex. Every query takes a copy under the lock, so a description replaced on another thread is
 * never read half-written.
 */
#include "host/HostEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>
#include <utility>

namespace rimo
{
namespace
{
    struct Override
    {
        std::mutex mutex;
        std::optional<HostEnvironment::Description> description;
    };

    Override& installedOverride()
    {
        // Constructed once on first use, even when threads race to reach it, so it does not depend
        // on the order in which translation units are initialised.
        static Override instance;
        return instance;
    }
}

juce::String HostEnvironment::getHostApplicationPath()
{
    if (const auto description = getForTesting())
        return description->applicationPath;

    return juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFullPathName();
}

juce::String HostEnvironment::getHostApplicationName()
{
    return applicationNameFromPath (getHostApplicationPath());
}

std::optional<double> HostEnvironment::getMainDisplayDpi()
{
    if (const auto description = getForTesting())
        return description->mainDisplayDpi;

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->dpi;

    return std::nullopt;
}

juce::String HostEnvironment::applicationNameFromPath (const juce::String& path)
{
    // lastIndexOfChar gives -1 when there is no '/', so the whole path is taken. For example,
    // "/Apps/Host.app" gives "Host.app", and the next step gives "Host".
    const auto fileName = path.substring (path.lastIndexOfChar ('/') + 1);
    const auto dot = fileName.lastIndexOfChar ('.');
    // The dot > 0 test keeps a name that starts with a dot, such as ".hidden", whole.
    return dot > 0 ? fileName.substring (0, dot) : fileName;
}

void HostEnvironment::setForTesting (std::optional<Description> description)
{
    auto& installed = installedOverride();
    const std::lock_guard lock (installed.mutex);
    installed.description = std::move (description);
}

std::optional<HostEnvironment::Description> HostEnvironment::getForTesting()
{
    auto& installed = installedOverride();
    const std::lock_guard lock (installed.mutex);
    return installed.description;
}

} // namespace rimo
