#pragma once

#include "dsp/BrinkProcessor.h"
#include "editor/Axis.h"
#include "editor/CurveEditor.h"
#include "editor/LevelMeter.h"
#include "framework/streams/MemoryStream.h"
#include "gui/editorbase/ParameterGesture.h"
#include "gui/editorbase/ProcessorParameterSlider.h"
#include "gui/editorbase/ProcessorUI.h"
#include "gui/header/ProcessorHeaderComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rimo::editor
{

/** The product editor: the nine limiter parameters as seven sliders, the
    oversampling selector and the automatic-release button; an output-level and a
    gain-change meter fed by the limiter's writer lists; a five-second history of
    both drawn as curves between a time axis and a level axis; the button that
    chooses the displayed range; and the header strip.

    Threads: message thread; processor notifications arrive as messages (the
    editor base), and the meters get their blocks on the audio thread
    (BaseAnalyzer). Before the meters go, the editor takes them off the limiter's
    writer lists, so no other thread reaches them any more. */
class BrinkUI : public audio::ProcessorUI,
                public juce::Timer,
                public juce::Slider::Listener,
                public juce::ComboBox::Listener,
                public juce::Button::Listener
{
public:
    /** UI property "GainRange": the displayed range in dB, a float. */
    static constexpr std::int32_t gainRangePropertyId = 0;

    /** The ranges offered, in dB: from the widest down to the narrowest in steps,
        and the one used for anything else. */
    static constexpr float widestGainRangeDb = -60.0f;
    static constexpr float narrowestGainRangeDb = -10.0f;
    static constexpr float gainRangeStepDb = 10.0f;
    static constexpr float defaultGainRangeDb = -30.0f;

    /** The history's refresh period, and the time it spans (the meters' hold). */
    static constexpr int historyIntervalMs = 20;
    static constexpr float historySeconds = 5.0f;

    /** Curve ids of the history: output level and gain change. */
    static constexpr int outputLevelCurveId = 0;
    static constexpr int gainChangeCurveId = 1;

    /** The size the editor opens at, which is also its smallest. */
    static constexpr int initialWidth = 680;
    static constexpr int initialHeight = 424;

    /** Builds the editor for editedProcessor, which outlives it: the children
        configured and bound to their parameters, the meters prepared for the
        processor's output format and registered with its writer lists, every
        control up to date, the history timer started. Sets no parameter and
        records no undo step. Message thread; allocates. */
    explicit BrinkUI (audio::BrinkProcessor& editedProcessor);

    /** Leaves the limiter's writer lists and stops the timers before any child
        goes. Message thread. */
    ~BrinkUI() override;

    /** The product processor's editor factory: a new editor for
        editedProcessor, owned by the caller. Message thread; allocates. */
    static audio::ProcessorUI* create (audio::BrinkProcessor& editedProcessor);

    /** The displayed range from "GainRange": one of -60, -50 .. -10 dB; anything
        else (absent, another type, outside, between the steps) counts as -30.
        Message thread. */
    float getGainRange() const;

    /** Shows the displayed range on the level axis, the range button, both meter
        scales and the curve grid; a "GainRange" that is no offered range is
        replaced by -30 first. Message thread; allocates. */
    void applyDisplayRange();

    //==============================================================================
    // The range menu, shown asynchronously by the range button. Message thread.

    /** Items 1 to 6: "-10" to "-60". Allocates. */
    juce::PopupMenu buildRangeMenu() const;

    /** Item r of 1 .. 6 makes -10 r dB the displayed range ("GainRange" set with
        notification); anything else (0: dismissed) changes nothing. */
    void handleRangeMenuResult (int itemId);

    //==============================================================================
    // Component, editor-base, processor, timer and control hooks.

    void paint (juce::Graphics& g) override;

    /** The base's layout, then the editor's layout for its width and height, then
        the curve grid along the axes' ticks. */
    void resized() override;

    /** The meters prepared again when the processor's output format changed
        (they are components of the message thread: preparing them on the thread
        that changed the formats would race with their analysis and painting);
        then sliders, automatic-release button and oversampling selector from the
        processor, sending nothing. */
    void updateFromProcessor() override;

    /** The control of parameter index from the processor, sending nothing; the
        other controls stay as they are. */
    void parameterValueChanged (std::int32_t index, float value) override;

    /** The base's list, then ("GainRange", 0). */
    void getPersistentProperties (std::vector<std::pair<std::string, std::int32_t>>& properties) override;

    /** The base's handling; "GainRange" then applies the displayed range. */
    void propertyChanged (std::int32_t id, const Variant& value) override;

    /** Draws the meters' histories as the two curves. */
    void timerCallback() override;

    /** With Shift held, Input level takes Output level along as its negative,
        inside a gesture on Output level that opens with the first such change and
        stays open until the Input level drag ends, so the host hears both. */
    void sliderValueChanged (juce::Slider* slider) override;

    /** Keeps the state as it was when the gesture began. */
    void sliderDragStarted (juce::Slider* slider) override;

    /** The end of an Input level drag ends the gesture on Output level that
        followed it; the state kept at the start becomes an undo step when the
        gesture changed the state, and is dropped otherwise. */
    void sliderDragEnded (juce::Slider* slider) override;

    /** Records an undo step; the oversampling selector sets factor 2^index as a
        gesture. */
    void comboBoxChanged (juce::ComboBox* box) override;

    /** The automatic-release button records an undo step and switches parameter 8
        as a gesture; the range button shows the range menu. */
    void buttonClicked (juce::Button* button) override;

private:
    std::array<gui::ProcessorParameterSlider*, 7> parameterSliders() noexcept;
    void configureChildren();
    void attachSliders();
    void configureMeters();
    void prepareMeters (const audio::SignalFormat& format);
    void followOutputFormat();
    void updateAutoReleaseButton();
    void updateOversamplingBox();
    void updateGridLines();
    void showRangeMenu();
    void toggleAutoRelease();

    audio::BrinkProcessor& brinkProcessor;

    gui::ProcessorParameterSlider inputLevelSlider { "Input level" };
    juce::Label inputLabel { "inputLabel" };
    juce::Label outputLabel { "outputLabel" };
    CurveEditor gainCurveComponent;
    LevelMeter levelMeter;
    LevelMeter changeMeter;
    gui::ProcessorParameterSlider attackTimeSlider { "Attack time" };
    juce::Label attackTimeLabel { "attackTimeLabel" };
    gui::ProcessorParameterSlider releaseTimeSlider { "Release time" };
    juce::Label releaseTimeLabel { "releaseTimeLabel" };
    gui::ProcessorParameterSlider lookAheadTimeSlider { "Look-ahead time" };
    juce::Label lookAheadTimeLabel { "lookAheadTimeLabel" };
    Axis timeAxis;
    gui::ProcessorParameterSlider peakLinkingSlider { "Peak channel linking" };
    juce::Label transientsLabel { "transientsLabel" };
    juce::Label oversamplingLabel { "oversamplingLabel" };
    juce::ComboBox oversamplingBox { "Oversampling" };
    Axis levelAxis;
    gui::ProcessorParameterSlider outputLevelSlider { "Output level" };
    gui::ProcessorParameterSlider compressorLinkingSlider { "Compressor channel linking" };
    juce::Label longTermLabel { "longTermLabel" };
    juce::Label preCompressorLabel { "preCompressorLabel" };
    juce::Label peakSuppressionLabel { "peakSuppressionLabel" };
    gui::ProcessorHeaderComponent header;
    juce::TextButton autoReleaseButton { "Auto-Release" };
    juce::TextButton dynamicRangeButton { "dynamicRangeButton" };
    gui::ParameterGesture outputLevelFollowing;
    std::shared_ptr<files::MemoryStream> gestureStartState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrinkUI)
};

} // namespace rimo::editor
