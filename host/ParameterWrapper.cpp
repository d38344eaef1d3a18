/*
 * Adapts one indexed processor parameter to JUCE's host parameter interface. The constructor
 * copies the description and range, keeping the mapping in atomics, and registers as a listener.
 * normalise and denormalise read only those atomics, so audio-thread calls take no lock while
 * refreshInfo, run again on a format change, replaces them. Editor gestures reach the host through
 * the listener callbacks, and gestureOpen decides which value changes are forwarded.
 */
#include "host/ParameterWrapper.h"

#include "framework/values/TypedValue.h"
#include "framework/values/Utf8.h"

#include <cmath>
#include <utility>

namespace rimo
{
namespace
{
    juce::String firstCharacters (const juce::String& text, int count)
    {
        // jmax keeps a negative count from reaching substring; a count of 0 gives an empty name.
        return text.substring (0, juce::jmax (0, count));
    }
}

ParameterWrapper::ParameterWrapper (std::shared_ptr<audio::BaseAudioProcessor> processorToWrap, std::int32_t processorIndex)
    : processor (std::move (processorToWrap)),
      index (processorIndex)
{
    // The range is loaded before the listener is added, so no callback arrives while the mapping
    // still holds its defaults.
    refreshInfo();
    processor->addListener (this);
}

ParameterWrapper::~ParameterWrapper()
{
    processor->removeListener (this);
}

float ParameterWrapper::getValue() const
{
    return normalise (processor->getParameterValue (index));
}

void ParameterWrapper::setValue (float newValue)
{
    if (processor->getIgnoreHostParameterChanges())
        return;

    // Passing this as the sender lets parameterChanged drop the echo of the host's own value.
    processor->setParameterValue (index, denormalise (newValue), this, true);
}

float ParameterWrapper::getDefaultValue() const
{
    return normalise (info.defaultValue);
}

juce::String ParameterWrapper::getName (int maximumStringLength) const
{
    return firstCharacters (files::fromUtf8 (info.name), maximumStringLength);
}

juce::String ParameterWrapper::getLabel() const
{
    return files::fromUtf8 (info.unit);
}

int ParameterWrapper::getNumSteps() const
{
    if (isDiscrete())
        return static_cast<int> (std::lround (info.maxValue - info.minValue)) + 1;

    return juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool ParameterWrapper::isDiscrete() const
{
    return info.isDiscrete;
}

juce::String ParameterWrapper::getText (float normalisedValue, int maximumStringLength) const
{
    const auto text = files::fromUtf8 (processor->getParameterText (index, denormalise (normalisedValue)));
    return maximumStringLength > 0 ? firstCharacters (text, maximumStringLength) : text;
}

float ParameterWrapper::getValueForText (const juce::String& text) const
{
    float low = 0.0f, high = 0.0f;
    processor->getParameterRange (index, &low, &high);
    const auto value = valueFromTypedText (text.toStdString(), processor->getParameterValue (index), low, high);
    // Single-precision mapping can land a hair outside 0..1 at the range's ends.
    return juce::jlimit (0.0f, 1.0f, normalise (value));
}

bool ParameterWrapper::isAutomatable() const
{
    return info.isAutomatable;
}

bool ParameterWrapper::isMetaParameter() const
{
    return info.isMetaParameter;
}

void ParameterWrapper::parameterChanged (std::int32_t changedIndex, float value, const void* sender)
{
    // The sender checks drop the processor's own changes and the echoes of setValue. The host
    // therefore hears only values set between a begin and an end it was told about.
    if (gestureOpen.load() && isForTheHost (changedIndex) && sender != processor.get() && sender != this)
        sendValueChangedMessageToListeners (normalise (value));
}

void ParameterWrapper::parameterGestureBegin (std::int32_t changedIndex)
{
    if (! isForTheHost (changedIndex))
        return;

    // The host hears of the gesture before gestureOpen lets values through, so no value arrives
    // ahead of its begin.
    beginChangeGesture();
    gestureOpen.store (true);
}

void ParameterWrapper::parameterGestureEnd (std::int32_t changedIndex)
{
    if (! isForTheHost (changedIndex))
        return;

    endChangeGesture();
    gestureOpen.store (false);
}

bool ParameterWrapper::isForTheHost (std::int32_t changedIndex) const
{
    return changedIndex == index && ! processor->isApplyingHostChange();
}

void ParameterWrapper::signalFormatChanged (const audio::SignalFormat&, const audio::SignalFormat&)
{
    refreshInfo();
}

void ParameterWrapper::refreshInfo()
{
    info = processor->getParameterInfo (index);

    float low = 0.0f, high = 0.0f;
    processor->getParameterRange (index, &low, &high);

    if (info.scaleType == logarithmicScale)
    {
        // The range is kept as base-10 exponents. For example, 20..20000 becomes about
        // 1.301..4.301, so normalise maps 2000 to (3.301 - 1.301) / 3 ≈ 0.667.
        low = std::log10 (low);
        high = std::log10 (high);
    }

    rangeMin.store (low);
    rangeMax.store (high);
    scaleType.store (info.scaleType);
}

float ParameterWrapper::normalise (float value) const
{
    const auto low = rangeMin.load();
    const auto range = rangeMax.load() - low;
    const auto position = scaleType.load() == logarithmicScale ? std::log10 (value) : value;
    return (position - low) / range;
}

float ParameterWrapper::denormalise (float normalisedValue) const
{
    const auto low = rangeMin.load();
    const auto position = low + normalisedValue * (rangeMax.load() - low);
    // This is the inverse of normalise. For example, 0.5 over the 20..20000 log range gives
    // 10^2.801 ≈ 632.
    return scaleType.load() == logarithmicScale ? std::pow (10.0f, position) : position;
}

} // namespace rimo
