#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace rimo
{

/** What the host-specific rules read about the process the plug-in runs in: the
    host application's executable and the main display's resolution.

    Tests replace both with a description of the host they pretend to be (see
    ScopedHostEnvironment), so the rules for hosts that cannot run here (video
    editors, the AAX hosts) are checked on any machine. Any thread; the queries
    allocate. */
class HostEnvironment
{
public:
    /** A pretended host: the executable's full path and the main display's DPI
        (none: no main display). */
    struct Description
    {
        juce::String applicationPath;
        std::optional<double> mainDisplayDpi;
    };

    /** The full path of the executable of the process (the host application). */
    static juce::String getHostApplicationPath();

    /** The executable's file name without its folder and its extension; the rules
        search it ignoring case. */
    static juce::String getHostApplicationName();

    /** The main display's dots per inch, or none when the desktop has no main
        display. Message thread: asks the desktop unless a description is in force. */
    static std::optional<double> getMainDisplayDpi();

    /** The name rule on a path: the text after the last "/" up to its last ".",
        when that "." is not the name's first character; the whole file name
        otherwise. */
    static juce::String applicationNameFromPath (const juce::String& path);

    /** Puts a description in force process-wide until called again; none returns to
        the real process and display. For tests; prefer ScopedHostEnvironment. */
    static void setForTesting (std::optional<Description> description);

    /** The description in force, if any. */
    static std::optional<Description> getForTesting();
};

} // namespace rimo
