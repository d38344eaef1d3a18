/*
 * Default audio processor: parameters are registered by index into a vector of pointers, and value
 * changes go through a decimal-based threshold before being stored and sent to listeners.
 * `saveState` and `loadState` serialise parameter values, plus custom data when the object is also
 * a `BaseCustomData`, through `ProcessorState`. `loadStateAsGestures` first replays the changed
 * values as gestures, then rereads the stream through `loadState`. Index lookups come in two
 * kinds: `getParameter` returns null out of range, while `parameterAt` throws std::out_of_range.
 */
#include "framework/processor/BaseAudioProcessor.h"

#include "framework/processor/BaseCustomData.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace rimo::audio
{
namespace
{
    /** Keeps a processor's loading flag set for one scope, also when applying
        throws. */
    class LoadingScope
    {
    public:
        explicit LoadingScope (BaseAudioProcessor& owner) noexcept
            : processor (owner)
        {
            // The destructor clears the flag on every exit, including early returns and
            // exceptions.
            processor.setLoading (true);
        }
        ~LoadingScope() { processor.setLoading (false); }

        LoadingScope (const LoadingScope&) = delete;
        LoadingScope& operator= (const LoadingScope&) = delete;

    private:
        BaseAudioProcessor& processor;
    };

    /** Whether setParameterValue would store value: it differs from the current
        value by more than half a unit of the parameter's last decimal. */
    bool changesValue (const ProcessorParameter& parameter, float value)
    {
        // With 2 decimals the threshold is 0.005: 0.500 to 0.504 is not stored, 0.500 to 0.506 is.
        const double threshold = 0.5 * std::pow (10.0, -static_cast<double> (parameter.getDecimals()));

        // Written so that a NaN difference counts as no change.
        return std::abs (static_cast<double> (parameter.getValue()) - static_cast<double> (value)) > threshold;
    }
} // namespace

bool BaseAudioProcessor::setSignalFormats (const SignalFormat& input, const SignalFormat& output)
{
    // Unchanged formats send no notification; the call always returns true.
    if (input == inputFormat && output == outputFormat)
        return true;

    inputFormat = input;
    outputFormat = output;
    listeners.call ([this] (Listener& listener) { listener.signalFormatChanged (inputFormat, outputFormat); });
    return true;
}

void BaseAudioProcessor::setMaximumBlockSize (std::int32_t numSamples)
{
    maxBlockSize = numSamples;
}

LatencyInfo BaseAudioProcessor::getLatencyInfo() const
{
    return {};
}

bool BaseAudioProcessor::supportsDifferentInOutFormats() const
{
    return false;
}

void BaseAudioProcessor::reset() {}
void BaseAudioProcessor::firstReservedHook() {}
void BaseAudioProcessor::secondReservedHook() {}

void BaseAudioProcessor::getParameterRange (std::int32_t index, float* min, float* max) const
{
    // Throws for an index out of range; for an empty slot min and max are left untouched.
    if (const auto* parameter = parameterAt (index))
        parameter->getRange (min, max);
}

bool BaseAudioProcessor::hasParameter (std::int32_t index) const
{
    return getParameter (index) != nullptr;
}

float BaseAudioProcessor::getParameterValue (std::int32_t index) const
{
    const auto* parameter = parameterAt (index);
    // An empty slot reads as 0; an index out of range throws.
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void BaseAudioProcessor::setParameterValue (std::int32_t index, float value, const void* sender, bool notify)
{
    auto* parameter = parameterAt (index);

    if (parameter == nullptr || ! changesValue (*parameter, value))
        return;

    parameter->setValue (value);

    // Silent changes are what `applyState` uses while loading.
    if (! notify)
        return;

    // Listeners get the value read back from the parameter, not the requested one.
    const float stored = parameter->getValue();
    listeners.call ([index, stored, sender] (Listener& listener) { listener.parameterChanged (index, stored, sender); });
}

void BaseAudioProcessor::setParameterValueAsGesture (std::int32_t index, float value)
{
    // Checked first, so a bad index leaves no gesture open at the listeners.
    checkIndex (index);

    notifyParameterGestureBegin (index);
    setParameterValue (index, value, nullptr, true);
    // The end is sent even when the value was too close to change.
    notifyParameterGestureEnd (index);
}

void BaseAudioProcessor::resetParameter (std::int32_t index)
{
    // Throws for an index out of range; an empty slot does nothing.
    if (const auto* parameter = parameterAt (index))
        setParameterValueAsGesture (index, parameter->getDefaultValue());
}

ParameterInfo BaseAudioProcessor::getParameterInfo (std::int32_t index) const
{
    const auto* parameter = getParameter (index);
    return parameter != nullptr ? ParameterInfo (*parameter) : ParameterInfo();
}

std::string BaseAudioProcessor::getParameterText (std::int32_t index, float value) const
{
    const auto* parameter = getParameter (index);
    return parameter != nullptr ? parameter->getText (value) : std::string();
}

std::int32_t BaseAudioProcessor::getNumParameters() const
{
    return static_cast<std::int32_t> (parameters.size());
}

void BaseAudioProcessor::processSignals (const std::vector<Signal<float>>& inputs, std::vector<Signal<float>>& outputs, bool)
{
    // The default passes inputs through unchanged and ignores bypass.
    outputs = inputs;
}

Signal<float> BaseAudioProcessor::processSignal (const Signal<float>& input, bool bypass)
{
    const std::vector<Signal<float>> inputs { input };
    std::vector<Signal<float>> outputs;
    processSignals (inputs, outputs, bypass);
    // An implementation that leaves outputs empty yields a default Signal.
    return outputs.empty() ? Signal<float>() : std::move (outputs.front());
}

bool BaseAudioProcessor::reservedQuery() const
{
    return false;
}

bool BaseAudioProcessor::saveState (std::shared_ptr<files::BinaryOutputStream> stream)
{
    if (stream == nullptr)
        return false;

    ProcessorState state;
    state.entries.reserve (parameters.size());

    // Every index is written, and an empty slot writes 0 through `getParameterValue`.
    for (std::int32_t i = 0; i < getNumParameters(); ++i)
        state.entries.push_back ({ i, getParameterValue (i) });

    auto* customData = dynamic_cast<BaseCustomData*> (this);

    if (customData != nullptr)
        customData->getCustomData (state.customData);

    // `loadState` and `loadStateAsGestures` pass the same flag to read, from the same cast.
    state.write (*stream, customData != nullptr);
    return true;
}

bool BaseAudioProcessor::loadState (std::shared_ptr<files::BinaryInputStream> stream)
{
    auto* customData = dynamic_cast<BaseCustomData*> (this);
    ProcessorState state;

    if (stream == nullptr || ! state.read (*stream, customData != nullptr))
        return false;

    {
        // Loading is set only while values are applied and cleared before listeners are notified.
        const LoadingScope scope (*this);

        // A failed apply returns without a stateLoaded notification.
        if (! applyState (state))
            return false;

        // Custom data is set only when the stream carried it.
        if (customData != nullptr && state.hasCustomData)
            customData->setCustomData (state.customData);
    }

    notifyStateLoaded();
    return true;
}

bool BaseAudioProcessor::loadStateAsGestures (std::shared_ptr<files::BinaryInputStream> stream)
{
    ProcessorState state;
    // The start is remembered so the same bytes can be read twice.
    const auto start = stream != nullptr ? stream->getPosition() : 0;

    if (stream == nullptr || ! state.read (*stream, dynamic_cast<BaseCustomData*> (this) != nullptr))
        return false;

    for (const auto& entry : state.entries)
        if (const auto* parameter = getParameter (entry.index); parameter != nullptr && changesValue (*parameter, entry.value))
            setParameterValueAsGesture (entry.index, entry.value);

    // Every value now matches the state, so loadState changes none of them again.
    stream->setPosition (start);
    // The reread also restores custom data and sends stateLoaded.
    return loadState (stream);
}

std::string BaseAudioProcessor::getName() const
{
    return {};
}

Guid BaseAudioProcessor::getProcessorId() const
{
    return {};
}

bool BaseAudioProcessor::hasEditor() const
{
    return false;
}

ProcessorUI* BaseAudioProcessor::createEditor()
{
    return nullptr;
}

void BaseAudioProcessor::setFlag (bool newFlag)
{
    flag.store (newFlag);
}

bool BaseAudioProcessor::getFlag() const
{
    return flag.load();
}

void BaseAudioProcessor::registerParameter (std::int32_t index, ProcessorParameter* parameter)
{
    // Negative indices are ignored.
    if (index < 0)
        return;

    // Growing fills the gap with nulls: index 5 in an empty vector gives six slots, 0 to 4 empty.
    // An existing slot is overwritten.
    if (static_cast<std::size_t> (index) >= parameters.size())
        parameters.resize (static_cast<std::size_t> (index) + 1, nullptr);

    parameters[static_cast<std::size_t> (index)] = parameter;
}

ProcessorParameter* BaseAudioProcessor::getParameter (std::int32_t index) const noexcept
{
    if (index < 0 || static_cast<std::size_t> (index) >= parameters.size())
        return nullptr;

    return parameters[static_cast<std::size_t> (index)];
}

void BaseAudioProcessor::addListener (Listener* listener)
{
    listeners.add (listener);
}

void BaseAudioProcessor::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void BaseAudioProcessor::notifyParameterGestureBegin (std::int32_t index)
{
    listeners.call ([index] (Listener& listener) { listener.parameterGestureBegin (index); });
}

void BaseAudioProcessor::notifyParameterGestureEnd (std::int32_t index)
{
    listeners.call ([index] (Listener& listener) { listener.parameterGestureEnd (index); });
}

void BaseAudioProcessor::notifyStateLoaded()
{
    listeners.call ([] (Listener& listener) { listener.stateLoaded(); });
}

void BaseAudioProcessor::notifyParameterInfoChanged (std::int32_t index)
{
    listeners.call ([index] (Listener& listener) { listener.parameterInfoChanged (index); });
}

void BaseAudioProcessor::setMaxBuses (std::int32_t inputs, std::int32_t outputs) noexcept
{
    maxInputBuses = inputs;
    maxOutputBuses = outputs;
}

void BaseAudioProcessor::checkIndex (std::int32_t index) const
{
    // The bound is the vector size, so an empty slot passes this check.
    if (index < 0 || static_cast<std::size_t> (index) >= parameters.size())
        throw std::out_of_range ("Parameter index");
}

ProcessorParameter* BaseAudioProcessor::parameterAt (std::int32_t index) const
{
    checkIndex (index);
    return parameters[static_cast<std::size_t> (index)];
}

bool BaseAudioProcessor::applyState (const ProcessorState& state)
{
    try
    {
        // Values are set without notifications; listeners learn of the load through
        // `notifyStateLoaded` in `loadState`.
        for (const auto& entry : state.entries)
            if (hasParameter (entry.index))
                setParameterValue (entry.index, entry.value, nullptr, false);
    }
    catch (const std::out_of_range&)
    {
        // An out-of-range error during apply is reported as failure rather than thrown.
        return false;
    }

    return true;
}

} // namespace rimo::audio
