#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace rimo::gui
{

/** Keeps the keyboard focus a click gave to a component of an editor when the
    editor's window, focused again by that click, hands the focus to the component
    it remembered from when it lost the window focus.

    On X11 the window's focus event comes after the click has been handled. After
    a menu, a message box or a window manager (focus following the pointer) took
    the window focus, a click into a value box opened the box, and the focus event
    then gave the keys to the remembered component. The guard sees the focus land
    on the window's remembered component right after such a click and gives it back
    to the clicked one; any other move of the focus ends its watch until the next
    click. Message thread only. */
class ClickFocusGuard : private juce::MouseListener, private juce::FocusChangeListener
{
public:
    /** Watches the clicks into editor and its children (editor outlives the
        guard). Allocates. */
    explicit ClickFocusGuard (juce::Component& editor);
    ~ClickFocusGuard() override;

    ClickFocusGuard (const ClickFocusGuard&) = delete;
    ClickFocusGuard& operator= (const ClickFocusGuard&) = delete;

private:
    void mouseUp (const juce::MouseEvent& event) override;
    void globalFocusChanged (juce::Component* focused) override;
    bool isRememberedByTheWindow (const juce::Component* focused) const;

    juce::Component& editor;
    juce::Component::SafePointer<juce::Component> focusedByClick;
};

} // namespace rimo::gui
