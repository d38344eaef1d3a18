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

    The window's focus event, when it comes after the focus was given back, hands
    the focus to the component the window remembers, which may be one focused
    several boxes ago (the window remembers only what was focused when it lost
    the window focus to a box). So the window is made to remember the target as
    the focus goes back to it. When the window could not take the focus yet, the
    watcher waits for that event, for a second at most, and moves the focus from
    the remembered component on to its target, unless the user clicks first
    (ClickFocusGuard handles a click) or the focus goes anywhere else.

    A window opened while the focus is on such a way back (a message box a menu
    item opens) gives it back to where that was going. A focus somewhere else when
    the window goes, in this application or another one, stays there. Message
    thread only. */
class FocusReturn : private juce::ComponentListener,
                    private juce::FocusChangeListener,
                    private juce::MouseListener,
                    private juce::Timer
{
public:
    /** Watches window until it is hidden after being shown, or deleted, whichever
        comes first; fallback (not owned, may be null) is used when nothing has the
        focus now or the focused component is gone by then. Allocates; the watcher
        deletes itself once it has given the focus back, or with the component it
        gives it to. */
    static void watch (juce::Component& window, juce::Component* fallback);

private:
    FocusReturn (juce::Component& window, juce::Component* fallback);
    ~FocusReturn() override;

    void componentVisibilityChanged (juce::Component& window) override;
    void componentBeingDeleted (juce::Component& component) override;
    void globalFocusChanged (juce::Component* focused) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void timerCallback() override;

    /** The focused component, or else the target of the watcher awaiting the
        window focus, which this one takes over. */
    static juce::Component* findFocusToReturn();

    static bool isRememberedByTheWindowOf (const juce::Component& target, const juce::Component* focused);
    void giveFocusBack (juce::Component& window);
    juce::Component* findTarget (const juce::Component& window) const;
    static void makeTheWindowRemember (juce::Component& focused);
    void awaitWindowFocus (juce::Component& target);
    void finish();

    juce::Component::SafePointer<juce::Component> watchedWindow;
    juce::Component::SafePointer<juce::Component> focusedWhenOpened;
    juce::Component::SafePointer<juce::Component> fallbackTarget;
    juce::Component::SafePointer<juce::Component> awaitedTarget;
    bool shown = false;
    bool returned = false;

    // How long a window's focus event may take to come.
    static constexpr int windowFocusWaitMs = 1000;

    // The watcher awaiting the window focus; at most one, as only one window
    // can have it.
    static inline FocusReturn* awaiting = nullptr;
};

} // namespace rimo::gui
