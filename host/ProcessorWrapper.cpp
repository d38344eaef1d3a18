/*
 * Builds and tears down the wrapper around a shared processor and relays the processor's listener
 * callbacks. Construction opens the settings file before the language and stored settings are
 * touched, registers as listener, then makes the host parameters; a failure there unregisters and
 * rethrows. Destruction stops the program handoff first, saves the language code and settings, and
 * unregisters last.
 */
#include "host/ProcessorWrapper.h"

#include "framework/values/GlobalProperties.h"
#include "framework/values/Localization.h"
#include "host/ParameterWrapper.h"
#include "platform/MakerName.h"

#include <iostream>

namespace rimo
{

ProcessorWrapper::ProcessorWrapper (std::shared_ptr<audio::BaseAudioProcessor> processorToWrap, const juce::String& suite,
                                    const juce::String& product, const juce::String& versionText, const BusesProperties& buses)
    : juce::AudioProcessor (buses),
      productName (product),
      suiteName (suite),
      majorVersion (versionText.upToFirstOccurrenceOf (".", false, false).getIntValue()),
      version (versionText),
      processor (std::move (processorToWrap))
{
    settingsFile = createPropertiesFile();
    processor->setProperty (processorProperty::suiteName, suiteName.toStdString());
    initialiseLanguage();
    // Listening starts before any host parameter exists, so an info change for an index not yet in
    // parameterWrappers finds nothing and is dropped.
    processor->addListener (this);

    try
    {
        createParameterWrappers();
        loadProcessorSettings();
    }
    catch (...)
    {
        // The destructor will not run; the processor must not keep calling us.
        processor->removeListener (this);
        throw;
    }
}

ProcessorWrapper::~ProcessorWrapper()
{
    // The host may end the plug-in on a thread of its own while the message thread
    // loads a program handed over.
    programHandoff.stop();

    // Nothing may leave a destructor, so a failure while saving is only printed, and the listener
    // is still removed below.
    try
    {
        // The framework's codes pass through the translation hook; the file keeps
        // the code itself, so the next start finds the language again.
        localization::setTranslationFunction ({});
        const auto code = localization::getCurrentLanguageCode();
        localization::setTranslationFunction (translateText);

        settingsFile->setValue (uiLanguageKey, juce::String (code));
        saveProcessorSettings();
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what();
    }

    processor->removeListener (this);
}

void ProcessorWrapper::createParameterWrappers()
{
    // There is one flag per processor index, holes included, so an index selects its flag
    // directly; each flag starts false.
    hostEditedSinceHandOver = std::vector<std::atomic<bool>> (static_cast<std::size_t> (processor->getNumParameters()));
    for (auto& edited : hostEditedSinceHandOver)
        edited.store (false);

    for (std::int32_t index = 0; index < processor->getNumParameters(); ++index)
    {
        if (! processor->hasParameter (index))
            continue;

        // The map keeps a plain pointer for lookups by index, while addParameter takes over
        // ownership of the wrapper.
        auto parameter = std::make_unique<ParameterWrapper> (processor, index);
        parameterWrappers[index] = parameter.get();
        addParameter (parameter.release());
    }
}

//==============================================================================
const juce::String ProcessorWrapper::getName() const
{
    return juce::String (platform::makerName) + " " + productName;
}

juce::String ProcessorWrapper::getProductName() const
{
    return productName;
}

double ProcessorWrapper::getTailLengthSeconds() const
{
    return 0.0;
}

bool ProcessorWrapper::acceptsMidi() const
{
    return false;
}

bool ProcessorWrapper::producesMidi() const
{
    return false;
}

int ProcessorWrapper::getVersionNumber() const
{
    return versionNumberOf (version);
}

int ProcessorWrapper::versionNumberOf (const juce::String& versionText)
{
    const auto parts = juce::StringArray::fromTokens (versionText, ".", "");
    // StringArray gives an empty string for an index past the end, which getIntValue reads as 0:
    // "2.3" gives 2 * 65536 + 3 * 256 = 131840.
    return parts[0].getIntValue() * 65536 + parts[1].getIntValue() * 256 + parts[2].getIntValue();
}

std::shared_ptr<audio::BaseAudioProcessor> ProcessorWrapper::getProcessor() const
{
    return processor;
}

//==============================================================================
void ProcessorWrapper::updateTrackProperties (const TrackProperties& properties)
{
    processor->setProperty (processorProperty::trackName, properties.name.toStdString());
    processor->setProperty (processorProperty::trackColour, Variant (static_cast<std::uint32_t> (properties.colour.getARGB())), true);
}

void ProcessorWrapper::parameterInfoChanged (std::int32_t index)
{
    // Indices skipped as holes have no wrapper and are ignored.
    if (const auto parameter = parameterWrappers.find (index); parameter != parameterWrappers.end())
        parameter->second->refreshInfo();
}

void ProcessorWrapper::parameterChanged (std::int32_t index, float, const void* sender)
{
    // The edit is noted first, so a handed-over program not yet loaded learns that this value was
    // set after it; then any latency change is announced.
    noteHostEdit (index, sender);
    noteLatencyChange();
}

void ProcessorWrapper::stateLoaded()
{
    // A loaded state may switch look-ahead or oversampling, so it goes through the same latency
    // check as a parameter change.
    noteLatencyChange();
}

} // namespace rimo
