#pragma once

#include <functional>
#include <string>

namespace rimo::platform
{

/** Receives an address that would have been opened; its result is what the
    launcher reports. */
using LaunchRequestHandler = std::function<bool (const std::string& address)>;

/** Opens address (a web address or a file URL, UTF-8, a "#fragment" allowed) in
    the desktop's default application through "xdg-open", given as one argument
    without a shell, and returns without waiting for it. A handler set with
    setLauncherForTesting gets the address instead. False when nothing could be
    started or address is empty. Message thread; allocates; starts a process. */
bool openInDefaultBrowser (const std::string& address);

/** Replaces the system launcher process-wide until called again; an empty
    function goes back to xdg-open. For tests, so they start nothing; tests wrap
    it in a scope (tests/support/ScopedLauncher.h). Message thread. */
void setLauncherForTesting (LaunchRequestHandler handler);

} // namespace rimo::platform
