#pragma once

#include "framework/processor/BaseAudioProcessor.h"
#include "gui/editorbase/ParameterGesture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace rimo::gui
{

/** A slider bound to one parameter of a processor: it takes the parameter's range,
    step (0.1 to the power of its decimals) and default, and writes every change to
    the processor inside a parameter gesture, so the host sees begin, values, end.

    Fine adjustment with Ctrl held: a drag moves a quarter step per pixel and a
    wheel notch one step, at most one change per 50 ms of the events' own time
    stamps. The slider keeps what a fine drag has not applied yet (the framework
    snaps every value to the step), so slow drags still move. Alt is no fine
    modifier: a click with Alt sets the default, as a double-click does, and many
    window managers take Alt with a drag for themselves.

    Each press of a key that steps the value (an arrow key) is a gesture of its
    own, begun and ended around the step: nothing ends a key's change as a
    mouse-up ends a drag's.

    The component name should be the parameter's name: the editor finds the slider
    of a parameter by it. Message thread only; construction allocates. */
class ProcessorParameterSlider : public juce::Slider
{
public:
    /** Shortest time between two fine changes, in milliseconds. */
    static constexpr juce::int64 fineStepIntervalMs = 50;

    /** Part of a step a fine drag moves per pixel. */
    static constexpr double fineDragStepsPerPixel = 0.25;

    explicit ProcessorParameterSlider (const juce::String& name);

    /** Ends a gesture still open, so the host never keeps an unended edit. */
    ~ProcessorParameterSlider() override;

    /** Binds the slider to parameter index of processor (not owned; it outlives the
        slider) and takes its range, step, default and value; sends nothing.
        Double-click and Alt-click set the default. */
    void attachToParameter (audio::BaseAudioProcessor* processor, std::int32_t index);

    /** Takes the parameter's range and value again; sends nothing. */
    void updateFromParameter();

    /** The bound parameter's index; -1 until attached. */
    std::int32_t getParameterIndex() const noexcept { return parameterIndex; }

    /** The step of one fine wheel notch (and four fine-drag pixels). */
    double getStep() const noexcept { return step; }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void startedDragging() override;
    void stoppedDragging() override;
    void valueChanged() override;

    /** attemptedValue on the nearest step of the range, as setValue keeps it. The
        framework compares a typed value with the held one after this: a text that
        names the held value then changes nothing and opens no gesture, although
        steps from a minimum such as 0.01 are no exact floats. */
    double snapValue (double attemptedValue, DragMode dragMode) override;

    /** The value typed text sets: its leading number moved into the slider's range,
        infinities to the nearer end, units after it ignored; the current value when
        the text holds no number. The box then shows the value the slider keeps. */
    double getValueFromText (const juce::String& text) override;

    /** Makes the text box again under the new parent's look: the framework takes
        its colours from the look in force when it is made, which for a slider
        built before it was added is the default look, not its editor's theme. */
    void parentHierarchyChanged() override;

private:
    /** Repaints the slider when the mouse enters or leaves its text box, so the
        theme can show the hover state. */
    class ChildHoverListener : public juce::MouseListener
    {
    public:
        explicit ChildHoverListener (juce::Component& ownerToRepaint)
            : owner (ownerToRepaint)
        {}
        void mouseEnter (const juce::MouseEvent& event) override;
        void mouseExit (const juce::MouseEvent& event) override;

    private:
        void repaintForChild (const juce::MouseEvent& event);
        juce::Component& owner;
    };

    static bool isFineModifier (const juce::ModifierKeys& modifiers) noexcept;
    static bool stepsTheValue (const juce::KeyPress& key) noexcept;
    bool isHorizontalDrag() const noexcept;
    bool fineStepDue (const juce::MouseEvent& event) const noexcept;
    void fineDrag (const juce::MouseEvent& event);
    void fineWheel (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel);
    void coarseWheel (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel);

    audio::BaseAudioProcessor* processor = nullptr;
    std::int32_t parameterIndex = -1;
    // In double: a float tenth would put every snapped value slightly off.
    double step = 1.0;
    float defaultValue = 0.0f;
    juce::Point<int> lastMousePosition;
    juce::Time lastFineStepTime;
    double fineDragRemainder = 0.0;
    ParameterGesture parameterGesture;
    bool fineWheelActive = false;
    ChildHoverListener childHoverListener { *this };
};

} // namespace rimo::gui
