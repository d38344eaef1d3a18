#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace rimo::gui
{

/** Which editor opened a window of its own on the desktop (a menu, a message box,
    a dialog), so that an editor going away ends what it opened and nothing of
    another editor's: the framework keeps one list of modal components for the
    whole process, and several instances' editors share it. Message thread only. */
class WindowOpener
{
public:
    /** Notes opener, a component of an editor (null: none), as the one window was
        opened from. Allocates. */
    static void note (juce::Component& window, juce::Component* opener);

    /** Ends what is modal in editor or in a window opened from it: a value box in
        edit drops what was typed, a menu, message box or dialog ends as cancelled
        and hides. What other editors opened stays. Allocates. */
    static void endModalStatesOf (const juce::Component& editor);
};

} // namespace rimo::gui
