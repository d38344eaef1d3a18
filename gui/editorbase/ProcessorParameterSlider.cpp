/*
 * Binds a `juce::Slider` to one processor parameter and writes every change through a
 * `ParameterGesture`. `valueChanged` opens the gesture and sends the value. `stoppedDragging`
 * closes it, and the end of a `ScopedDragNotification` also reaches it. With Ctrl held, drags go
 * to `fineDrag` and wheel notches to `fineWheel`, both throttled by the events' time stamps. Plain
 * wheel input passes through `coarseWheel`, which drops the momentum left by a fine scroll. Until
 * `attachToParameter` runs the processor pointer is null, and `valueChanged` and
 * `updateFromParameter` then do nothing.
 */
#include "gui/editorbase/ProcessorParameterSlider.h"

#include "framework/values/TypedValue.h"

#include <cmath>

namespace rimo::gui
{

ProcessorParameterSlider::ProcessorParameterSlider (const juce::String& name)
    : juce::Slider (name)
{
    // Registered for nested children too, so the listener hears the text box's enter and exit
    // events as well as the slider's own.
    addMouseListener (&childHoverListener, true);
}

ProcessorParameterSlider::~ProcessorParameterSlider()
{
    // The listener is a member that dies with the slider, so it is unregistered here first.
    removeMouseListener (&childHoverListener);
}

void ProcessorParameterSlider::attachToParameter (audio::BaseAudioProcessor* newProcessor, std::int32_t index)
{
    processor = newProcessor;
    parameterIndex = index;
    parameterGesture.attach (processor, index);

    const auto info = processor->getParameterInfo (index);
    defaultValue = info.defaultValue;
    // Example: 2 decimals give 10^-2 = 0.01, used both as the slider's interval and as the unit of
    // fine steps.
    step = std::pow (10.0, -info.decimals);

    setRange (info.minValue, info.maxValue, step);
    // `dontSendNotification` keeps `valueChanged` from running, so attaching neither opens a
    // gesture nor writes the value back.
    setValue (processor->getParameterValue (index), juce::dontSendNotification);
    setDoubleClickReturnValue (true, defaultValue, juce::ModifierKeys::altModifier);
}

void ProcessorParameterSlider::updateFromParameter()
{
    if (processor == nullptr)
        return;

    float minimum = 0.0f;
    float maximum = 0.0f;
    // Only range and value are taken again; step and default stay as `attachToParameter` set them.
    processor->getParameterRange (parameterIndex, &minimum, &maximum);
    setRange (minimum, maximum, step);
    setValue (processor->getParameterValue (parameterIndex), juce::dontSendNotification);
}

void ProcessorParameterSlider::mouseDown (const juce::MouseEvent& event)
{
    juce::Slider::mouseDown (event);
    // Each press starts a fresh fine-drag baseline: distance and time are measured from the press,
    // and no remainder carries over from an earlier drag.
    lastMousePosition = event.getPosition();
    lastFineStepTime = event.eventTime;
    fineDragRemainder = 0.0;
}

void ProcessorParameterSlider::mouseDrag (const juce::MouseEvent& event)
{
    // Checked per event, so pressing or releasing Ctrl in the middle of a drag switches between
    // fine and framework dragging.
    if (isFineModifier (event.mods))
        fineDrag (event);
    else
        juce::Slider::mouseDrag (event);
}

void ProcessorParameterSlider::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (isFineModifier (event.mods))
        fineWheel (event, wheel);
    else
        coarseWheel (event, wheel);
}

bool ProcessorParameterSlider::keyPressed (const juce::KeyPress& key)
{
    // A key pressed during a drag steps inside the drag's gesture.
    if (! stepsTheValue (key) || getThumbBeingDragged() >= 0)
        return juce::Slider::keyPressed (key);

    // The notification's end calls `stoppedDragging`, which closes the gesture that `valueChanged`
    // opened inside the step.
    const ScopedDragNotification gesture (*this);
    return juce::Slider::keyPressed (key);
}

// Left empty: the gesture opens lazily in `valueChanged`, so a click that changes nothing sends no
// begin or end.
void ProcessorParameterSlider::startedDragging()
{
}

void ProcessorParameterSlider::stoppedDragging()
{
    parameterGesture.close();
}

void ProcessorParameterSlider::valueChanged()
{
    if (processor == nullptr)
        return;

    // `open` does nothing while already held, so only the first change of a drag begins the
    // gesture. When another control holds the parameter, the value is still written, outside any
    // gesture of this slider.
    parameterGesture.open();
    processor->setParameterValue (parameterIndex, static_cast<float> (getValue()), nullptr, true);
}

// Example: with range 0 to 1 and interval 0.01, an attempted 0.456 becomes 0.46.
double ProcessorParameterSlider::snapValue (double attemptedValue, DragMode)
{
    // The framework's own snapping of setValue, which ignores the skew.
    return juce::NormalisableRange<double> (getMinimum(), getMaximum(), getInterval()).snapToLegalValue (attemptedValue);
}

double ProcessorParameterSlider::getValueFromText (const juce::String& text)
{
    return valueFromTypedText (text.toStdString(), static_cast<float> (getValue()), static_cast<float> (getMinimum()),
                               static_cast<float> (getMaximum()));
}

bool ProcessorParameterSlider::isFineModifier (const juce::ModifierKeys& modifiers) noexcept
{
    return modifiers.isCtrlDown();
}

bool ProcessorParameterSlider::stepsTheValue (const juce::KeyPress& key) noexcept
{
    // The keys the framework's slider steps with.
    return ! key.getModifiers().isAnyModifierKeyDown()
           && (key == juce::KeyPress::upKey || key == juce::KeyPress::downKey || key == juce::KeyPress::leftKey
               || key == juce::KeyPress::rightKey);
}

bool ProcessorParameterSlider::isHorizontalDrag() const noexcept
{
    // The styles listed here take horizontal movement. Every other style takes vertical movement,
    // which `fineDrag` counts as positive when upward.
    switch (getSliderStyle())
    {
        case LinearHorizontal:
        case LinearBar:
        case RotaryHorizontalDrag:
        case TwoValueHorizontal:
        case ThreeValueHorizontal:
            return true;
        default:
            return false;
    }
}

bool ProcessorParameterSlider::fineStepDue (const juce::MouseEvent& event) const noexcept
{
    // Strictly greater: an event exactly 50 ms after the last fine change is still too early, and
    // one at 51 ms is accepted.
    return (event.eventTime - lastFineStepTime).inMilliseconds() > fineStepIntervalMs;
}

void ProcessorParameterSlider::fineDrag (const juce::MouseEvent& event)
{
    // An early event is dropped without taking its position, so its movement
    // counts with the next accepted one.
    if (! isEnabled() || ! fineStepDue (event))
        return;

    const auto position = event.getPosition();
    const auto pixels = isHorizontalDrag() ? position.x - lastMousePosition.x : lastMousePosition.y - position.y;
    // Clamped before snapping, so at either end of the range the remainder cannot keep growing
    // past the limit.
    const auto wanted = juce::jlimit (getMinimum(), getMaximum(),
                                      getValue() + fineDragRemainder + pixels * step * fineDragStepsPerPixel);

    // The slider snaps to its step; what it did not apply waits for the next move.
    setValue (wanted, juce::sendNotificationSync);
    // Example: step 0.01, value 0.50, one pixel gives 0.5025. That snaps back to 0.50, leaving
    // 0.0025, which adds to the next pixel until the sum rounds up to 0.51.
    fineDragRemainder = wanted - getValue();

    lastMousePosition = position;
    lastFineStepTime = event.eventTime;
}

void ProcessorParameterSlider::fineWheel (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // Set even when the event is dropped below, so inertial events that follow still count as fine
    // ones in `coarseWheel`.
    fineWheelActive = true;

    if (! isEnabled() || event.mods.isAnyMouseButtonDown() || ! fineStepDue (event))
        return;

    // Inertial events step nothing but still move the time stamp, so a real notch within 50 ms of
    // momentum is dropped.
    if (! wheel.isInertial)
    {
        // Only the sign of `deltaY` counts: any notch moves exactly one step, and a reversed wheel
        // flips the direction.
        const auto direction = (wheel.deltaY >= 0.0f ? 1.0 : -1.0) * (wheel.isReversed ? -1.0 : 1.0);

        // Each fine step is a gesture of its own: nothing else would end it.
        const ScopedDragNotification gesture (*this);
        setValue (getValue() + direction * step, juce::sendNotificationSync);
    }

    lastFineStepTime = event.eventTime;
}

void ProcessorParameterSlider::coarseWheel (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // Only a real notch clears the flag. Momentum left after Ctrl is released keeps being
    // swallowed until the user scrolls again.
    if (! wheel.isInertial)
        fineWheelActive = false;

    // The momentum of a fine scroll must not turn into coarse steps.
    if (fineWheelActive)
        return;

    juce::Slider::mouseWheelMove (event, wheel);
}

void ProcessorParameterSlider::parentHierarchyChanged()
{
    juce::Slider::parentHierarchyChanged();
    lookAndFeelChanged();
}

void ProcessorParameterSlider::ChildHoverListener::mouseEnter (const juce::MouseEvent& event)
{
    repaintForChild (event);
}

void ProcessorParameterSlider::ChildHoverListener::mouseExit (const juce::MouseEvent& event)
{
    repaintForChild (event);
}

void ProcessorParameterSlider::ChildHoverListener::repaintForChild (const juce::MouseEvent& event)
{
    // Events on the slider itself are skipped; only a nested child's enter or exit repaints.
    if (event.eventComponent != &owner)
        owner.repaint();
}

} // namespace rimo::gui
