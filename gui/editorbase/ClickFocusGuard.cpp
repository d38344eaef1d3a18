/*
 * On each mouse release inside the editor, records which descendant holds the keyboard focus. It
 * then watches global focus changes: if the focus next lands on the component the editor's window
 * remembers, it is handed back to the clicked one, and any other change drops the record.
 */
#include "gui/editorbase/ClickFocusGuard.h"

namespace rimo::gui
{

ClickFocusGuard::ClickFocusGuard (juce::Component& guardedEditor)
    : editor (guardedEditor)
{
    // true also delivers the mouse events of every child, at any depth.
    editor.addMouseListener (this, true);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

ClickFocusGuard::~ClickFocusGuard()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    editor.removeMouseListener (this);
}

void ClickFocusGuard::mouseUp (const juce::MouseEvent&)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // isParentOf excludes the editor itself, so a focus on the editor is not recorded.
    focusedByClick = editor.isParentOf (focused) ? focused : nullptr;
}

void ClickFocusGuard::globalFocusChanged (juce::Component* focused)
{
    auto* clicked = focusedByClick.getComponent();

    if (clicked == nullptr || focused == clicked)
        return;

    // Any other move of the focus (a key, a control's own choice) ends the watch.
    focusedByClick = nullptr;

    if (isRememberedByTheWindow (focused) && clicked->isShowing())
        clicked->grabKeyboardFocus();
}

bool ClickFocusGuard::isRememberedByTheWindow (const juce::Component* focused) const
{
    const auto* peer = editor.getPeer();
    return focused != nullptr && peer != nullptr && peer->getLastFocusedSubcomponent() == focused;
}

} // namespace rimo::gui
