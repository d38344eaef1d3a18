#include "gui/editorbase/FocusReturn.h"

namespace rimo::gui
{

void FocusReturn::watch (juce::Component& window, juce::Component* fallback)
{
    new FocusReturn (window, fallback);
}

FocusReturn::FocusReturn (juce::Component& window, juce::Component* fallback)
    : focusedWhenOpened (juce::Component::getCurrentlyFocusedComponent()),
      fallbackTarget (fallback),
      shown (window.isVisible())
{
    window.addComponentListener (this);
}

void FocusReturn::componentVisibilityChanged (juce::Component& window)
{
    if (window.isVisible())
        shown = true;
    else if (shown)
        giveFocusBack (window);
}

void FocusReturn::componentBeingDeleted (juce::Component& window)
{
    window.removeComponentListener (this);
    giveFocusBack (window);
    delete this;
}

void FocusReturn::giveFocusBack (const juce::Component& window)
{
    if (returned)
        return;

    returned = true;
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    const auto focusElsewhere = focused != nullptr && focused != &window && ! window.isParentOf (focused);

    if (focusElsewhere || ! juce::Process::isForegroundProcess())
        return;

    if (auto* target = findTarget (window))
        target->grabKeyboardFocus();
}

juce::Component* FocusReturn::findTarget (const juce::Component& window) const
{
    for (auto* candidate : { focusedWhenOpened.getComponent(), fallbackTarget.getComponent() })
        if (candidate != nullptr && candidate->isShowing() && candidate != &window && ! window.isParentOf (candidate))
            return candidate;

    return nullptr;
}

} // namespace rimo::gui
