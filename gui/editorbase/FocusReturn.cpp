/*
 * Each watcher lives on the heap and deletes itself through finish. watch creates it, and it
 * listens to the window's visibility and deletion; giveFocusBack runs once when the window goes.
 * If the target takes the focus at once, the window is made to remember it and the watcher ends.
 * Otherwise it becomes the single static awaiting watcher, and a focus change, a mouse press, its
 * target's deletion or the timer ends it.
 */
#include "gui/editorbase/FocusReturn.h"

namespace rimo::gui
{

void FocusReturn::watch (juce::Component& window, juce::Component* fallback)
{
    // The pointer is dropped on purpose; the object owns itself until finish.
    new FocusReturn (window, fallback);
}

// findFocusToReturn may end the awaiting watcher and take over its target. shown starts true for a
// window that is already visible, so its next hiding counts.
FocusReturn::FocusReturn (juce::Component& window, juce::Component* fallback)
    : watchedWindow (&window),
      focusedWhenOpened (findFocusToReturn()),
      fallbackTarget (fallback),
      shown (window.isVisible())
{
    window.addComponentListener (this);
}

FocusReturn::~FocusReturn()
{
    if (auto* window = watchedWindow.getComponent())
        window->removeComponentListener (this);

    if (awaiting == this)
    {
        awaiting = nullptr;

        if (auto* target = awaitedTarget.getComponent())
            target->removeComponentListener (this);

        juce::Desktop::getInstance().removeFocusChangeListener (this);
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
    }
}

juce::Component* FocusReturn::findFocusToReturn()
{
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        return focused;

    if (awaiting == nullptr)
        return nullptr;

    // The target is read before finish, which deletes the awaiting watcher and its members.
    auto* target = awaiting->awaitedTarget.getComponent();
    awaiting->finish();
    return target;
}

void FocusReturn::componentVisibilityChanged (juce::Component& window)
{
    // A hiding before the window was ever shown is ignored.
    if (window.isVisible())
        shown = true;
    else if (shown)
        giveFocusBack (window);
}

void FocusReturn::componentBeingDeleted (juce::Component& component)
{
    if (&component != awaitedTarget.getComponent())
    {
        giveFocusBack (component);
        return;
    }

    // awaitedTarget is cleared first so the destructor does not remove a listener from the dying
    // target.
    component.removeComponentListener (this);
    awaitedTarget = nullptr;
    finish();
}

void FocusReturn::globalFocusChanged (juce::Component* focused)
{
    auto* target = awaitedTarget.getComponent();

    // The focus given away on the way, or the target's own before the window's
    // focus event, is no answer yet.
    if (focused == nullptr || focused == target)
        return;

    // The window's focus event gave the focus to its remembered component, so the focus moves on
    // to the target. Any other destination ends the wait, and the focus stays where it went.
    if (isRememberedByTheWindowOf (*target, focused))
        target->grabKeyboardFocus();

    finish();
}

bool FocusReturn::isRememberedByTheWindowOf (const juce::Component& target, const juce::Component* focused)
{
    const auto* peer = target.getPeer();
    return peer != nullptr && peer->getLastFocusedSubcomponent() == focused;
}

void FocusReturn::mouseDown (const juce::MouseEvent&)
{
    finish();
}

void FocusReturn::giveFocusBack (juce::Component& window)
{
    // A deletion after a hiding, or a second hiding, does nothing.
    if (returned)
        return;

    returned = true;
    window.removeComponentListener (this);
    watchedWindow = nullptr;

    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // For example, a focus in another part of the editor, outside the closing window, stays where
    // it is.
    const auto focusElsewhere = focused != nullptr && focused != &window && ! window.isParentOf (focused);
    auto* target = findTarget (window);

    // Not being in the foreground means the focus is in another application.
    if (focusElsewhere || ! juce::Process::isForegroundProcess() || target == nullptr)
    {
        finish();
        return;
    }

    target->grabKeyboardFocus();

    // This is false when the peer cannot take the focus yet, as before the window's focus event.
    if (target->hasKeyboardFocus (false))
    {
        makeTheWindowRemember (*target);
        finish();
    }
    else
    {
        awaitWindowFocus (*target);
    }
}

juce::Component* FocusReturn::findTarget (const juce::Component& window) const
{
    // The focus from opening time comes first, then the fallback; either is skipped when it is
    // hidden or inside the closing window.
    for (auto* candidate : { focusedWhenOpened.getComponent(), fallbackTarget.getComponent() })
        if (candidate != nullptr && candidate->isShowing() && candidate != &window && ! window.isParentOf (candidate))
            return candidate;

    return nullptr;
}

void FocusReturn::makeTheWindowRemember (juce::Component& focused)
{
    // The window takes what it remembers from its own loss of the focus only; one
    // gone through at once hands the focus straight back, and the window's focus
    // event still to come then keeps it where it is.
    if (auto* peer = focused.getPeer())
    {
        peer->handleFocusLoss();
        peer->handleFocusGain();
    }
}

void FocusReturn::awaitWindowFocus (juce::Component& target)
{
    // A newer way back replaces the older one, which stops waiting.
    if (awaiting != nullptr)
        awaiting->finish();

    awaiting = this;
    awaitedTarget = &target;
    target.addComponentListener (this);
    juce::Desktop::getInstance().addFocusChangeListener (this);
    juce::Desktop::getInstance().addGlobalMouseListener (this);
    // timerCallback ends the wait after windowFocusWaitMs.
    startTimer (windowFocusWaitMs);
}

void FocusReturn::timerCallback()
{
    finish();
}

void FocusReturn::finish()
{
    // Every caller returns straight after this, so no member is touched once the object is
    // deleted.
    delete this;
}

} // namespace rimo::gui
