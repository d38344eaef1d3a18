#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rimo::platform
{

/** Receives a command line that would have been started (the program, then its
    arguments); its result is what the launcher reports. */
using LaunchRequestHandler = std::function<bool (const std::vector<std::string>& commandLine)>;

/** Opens address (a web address or a file URL, UTF-8, a "#fragment" allowed) in
    the desktop's default application through "xdg-open", given as one argument
    without a shell, and returns without waiting for it. False when nothing could
    be started or address is empty. Message thread; allocates; starts a process. */
bool openInDefaultBrowser (const std::string& address);

/** Starts commandLine[0] (a program's name or path) with the rest as its
    arguments, each passed as it is, without a shell, and returns without waiting.
    A handler set with setLauncherForTesting gets the command line instead. False
    when nothing could be started or commandLine is empty. Message thread;
    allocates; starts a process. */
bool startProgram (const std::vector<std::string>& commandLine);

/** The path of the desktop's opener, "xdg-open", in the first absolute folder of
    PATH that holds it as an executable file; empty when none is installed.
    Message thread; reads the file system; allocates. */
std::string findDesktopOpener();

/** Replaces the system launcher process-wide until called again; an empty
    function goes back to starting processes. For tests, so they start nothing;
    tests wrap it in a scope (tests/support/ScopedLauncher.h). Message thread. */
void setLauncherForTesting (LaunchRequestHandler handler);

} // namespace rimo::platform
