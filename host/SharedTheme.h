#pragma once

#include "gui/themes/BaseTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace rimo
{

/** One plug-in instance's share of the process-wide theme, the look of every
    editor. The first share makes the theme for the UI language in force (the
    sibling product "Rimo Digital Parta" gets the modern theme, every other plug-in
    the dark theme); the last one, on going, takes the theme off the desktop's
    default look and deletes it, so no editor made later meets a deleted look.
    Shares are made and dropped on the thread that creates and deletes plug-in
    instances (the message thread); not synchronised. */
class SharedTheme
{
public:
    /** Takes a share for the plug-in called pluginName; makes the theme when no
        other share exists (allocates; reads the typeface files once per process). */
    explicit SharedTheme (const juce::String& pluginName);

    /** Drops the share; the last one deletes the theme. */
    ~SharedTheme();

    SharedTheme (const SharedTheme&) = delete;
    SharedTheme& operator= (const SharedTheme&) = delete;

    /** The theme, or null while no share exists. Message thread. */
    static gui::BaseTheme* get() noexcept;

    /** The number of shares alive. Message thread. */
    static int getNumShares() noexcept;

    /** Makes the theme the desktop's default look, for the editors, and forgets the
        typefaces the framework cached under the earlier look. Does nothing without
        a theme. Message thread. */
    static void makeDefaultLook();
};

} // namespace rimo
