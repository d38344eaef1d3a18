#pragma once

#include "framework/processor/BaseAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace rimo
{

/** One host parameter per processor parameter: maps the host's normalised 0..1
    value to the parameter's range and back (linear, or logarithmic for scale
    type 1, neither clamped), gives the host the parameter's name, unit, texts and
    steps, and passes the editor's gestures on to the host.

    The host hears a value from here only inside a gesture the processor announced
    for this parameter, and never the values the host itself set: neither its own
    calls of setValue nor what a change it asked for brings (while the processor
    isApplyingHostChange).

    Threads: setValue and getValue run on any host thread, the audio thread
    included, and never allocate or lock; the listener operations run on the thread
    that changed the processor; the texts allocate. */
class ParameterWrapper : public juce::AudioProcessorParameter,
                         public audio::BaseAudioProcessor::Listener
{
public:
    /** Reads the parameter's description and joins the processor's listeners.
        Message thread; allocates. */
    ParameterWrapper (std::shared_ptr<audio::BaseAudioProcessor> processor, std::int32_t index);

    /** Leaves the processor's listeners, then releases the processor. */
    ~ParameterWrapper() override;

    /** The processor's current value, normalised. Any thread; lock-free. */
    float getValue() const override;

    /** Sets the processor parameter to the denormalised value, with this wrapper as
        sender and notification; nothing while the processor ignores host changes.
        Any thread; lock-free. */
    void setValue (float newValue) override;

    /** The normalised default. */
    float getDefaultValue() const override;

    /** The first maximumStringLength characters of the name (none for 0 or less).
        Allocates. */
    juce::String getName (int maximumStringLength) const override;

    /** The unit. Allocates. */
    juce::String getLabel() const override;

    /** For a discrete parameter its whole values from minimum to maximum; else
        JUCE's count for a continuous parameter. */
    int getNumSteps() const override;
    bool isDiscrete() const override;

    /** The processor's text of the denormalised value, cut to maximumStringLength
        characters when that is above 0. Allocates. */
    juce::String getText (float normalisedValue, int maximumStringLength) const override;

    /** The normalised value of the number that starts text (units and other
        trailing characters ignored), moved into the parameter's range; the current
        value when no number starts it. Always within 0..1. Allocates. */
    float getValueForText (const juce::String& text) const override;

    bool isAutomatable() const override;
    bool isMetaParameter() const override;

    /** Tells the host a value the editor set inside a gesture on this parameter. */
    void parameterChanged (std::int32_t changedIndex, float value, const void* sender) override;
    /** Opens and closes the host gesture for this parameter's index, unless the
        host's own change brings it. */
    void parameterGestureBegin (std::int32_t changedIndex) override;
    void parameterGestureEnd (std::int32_t changedIndex) override;
    /** Ranges and texts may follow the formats: refreshInfo. */
    void signalFormatChanged (const audio::SignalFormat& input, const audio::SignalFormat& output) override;

    /** Copies the parameter's description and range again; the host is not told.
        Message thread; allocates. */
    void refreshInfo();

    /** Natural value to 0..1 and back, in single precision, not clamped. Any
        thread; lock-free. */
    float normalise (float value) const;
    float denormalise (float normalisedValue) const;

    /** The processor's index of this parameter. */
    std::int32_t getProcessorIndex() const noexcept { return index; }

private:
    static constexpr std::int32_t logarithmicScale = 1;

    bool isForTheHost (std::int32_t changedIndex) const;

    std::shared_ptr<audio::BaseAudioProcessor> processor;
    const std::int32_t index;
    // The mapping is read by the audio thread while refreshInfo may run elsewhere.
    std::atomic<float> rangeMin { 0.0f };
    std::atomic<float> rangeMax { 1.0f };
    std::atomic<std::int32_t> scaleType { 0 };
    // Name, unit, range, default and flags, as the processor describes them.
    audio::ParameterInfo info;
    // Read by the audio thread when the host's own automation comes back as a change.
    std::atomic<bool> gestureOpen { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterWrapper)
};

} // namespace rimo
