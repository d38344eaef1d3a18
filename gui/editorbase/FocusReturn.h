#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace rimo::gui
{

/** Gives the keyboard focus back as a window an editor opened (a menu, a message
    box, a dialog) goes: to the component that had the focus when the window was
    watched, or else to a fallback such as the editor.

    On X11 such a window takes the window focus from the editor's window, which
    remembers the component focused then. Nothing focuses the editor's window again
    until the user's next click, and the window's focus event, arriving after the
    click has given the focus to a value box, hands it to the remembered component
    instead: typed keys went astray. Focused again at once, the editor's window has
    its focus event handled before the next click.

    A focus somewhere else when the window goes, in this application or another
    one, stays there. Message thread only. */
class FocusReturn : private juce::ComponentListener
{
public:
    /** Watches window until it is hidden after being shown, or deleted, whichever
        comes first; fallback (not owned, may be null) is used when nothing has the
        focus now or the focused component is gone by then. Allocates; the watcher
        deletes itself with the window. */
    static void watch (juce::Component& window, juce::Component* fallback);

private:
    FocusReturn (juce::Component& window, juce::Component* fallback);

    void componentVisibilityChanged (juce::Component& window) override;
    void componentBeingDeleted (juce::Component& window) override;
    void giveFocusBack (const juce::Component& window);
    juce::Component* findTarget (const juce::Component& window) const;

    juce::Component::SafePointer<juce::Component> focusedWhenOpened;
    juce::Component::SafePointer<juce::Component> fallbackTarget;
    bool shown = false;
    bool returned = false;
};

} // namespace rimo::gui
