#pragma once

// Processors and folders for the host bridge's unit tests. Header-only.
//
//   HostTestFolders     temporary common and user application-data roots and an
//                       English system language for one test, JUCE's message
//                       manager, and the process-wide language state put back.
//   ManagedProcessor    TestProcessor with a settings manager, as the product
//                       processor is; optional persistent properties.
//   ScriptedProcessor   TestProcessor whose latency record, block size, output
//                       channels and failures a test sets.

#include "framework/presets/ProcessorSettingsManager.h"
#include "framework/signals/SignalFifo.h"
#include "framework/values/GlobalProperties.h"
#include "framework/values/Localization.h"
#include "platform/SystemLanguage.h"
#include "tests/framework/TestProcessors.h"
#include "tests/support/ScopedApplicationDataRoots.h"
#include "tests/support/ScopedTestFolder.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace rimo::test
{

class HostTestFolders
{
public:
    HostTestFolders()
    {
        platform::setSystemLanguageProvider ([] { return std::string ("en"); });
    }

    ~HostTestFolders()
    {
        platform::setSystemLanguageProvider ({});
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        localization::setTranslationFunction ({});
        getGlobalProperties().setProperty (globalProperty::uiLanguage, localization::Language::English);
    }

    HostTestFolders (const HostTestFolders&) = delete;
    HostTestFolders& operator= (const HostTestFolders&) = delete;

    juce::File common() const { return root.get().getChildFile ("common"); }
    juce::File user() const { return root.get().getChildFile ("user"); }

    /** Where the wrapper keeps its settings for the suite "Kelvora". */
    juce::File settingsFile() const { return user().getChildFile ("Rimo Digital/Kelvora.prop"); }

    /** Creates relativePath under the root with text. */
    juce::File write (const juce::String& relativePath, const juce::String& text) const { return root.write (relativePath, text); }

    const ScopedTestFolder root;

private:
    const juce::ScopedJuceInitialiser_GUI juce;
    const ScopedApplicationDataRoots roots { { root.path() + "/common", root.path() + "/user" } };
};

/** TestProcessor and its settings manager in one object; lists persistent
    properties when given some (their ids must hold values before the wrapper
    is built). */
class ManagedProcessor : public TestProcessor, public ProcessorSettingsManager
{
public:
    explicit ManagedProcessor (std::vector<std::pair<std::string, std::int32_t>> persistent = {})
        : persistentProperties (std::move (persistent))
    {
        initialise (this);
    }

    void getPersistentProperties (std::vector<std::pair<std::string, std::int32_t>>& list) override
    {
        list.insert (list.end(), persistentProperties.begin(), persistentProperties.end());
    }

    std::vector<std::pair<std::string, std::int32_t>> persistentProperties;
};

/** TestProcessor whose block behaviour a test scripts:
    - chunkSize > 0: it works in chunks of that many samples and returns only
      whole chunks, so it needs a block delay of chunkSize - 1;
    - latency: the latency record's blockDelay and latency (not applied);
    - outputChannels > 0: returns that many channels (channel 0 repeated);
    - shortBy > 0: returns that many samples fewer than it got;
    - failNextBlock: throws std::runtime_error "scripted failure" once.
    It counts resets and records whether denormals were flushed while it ran. */
class ScriptedProcessor : public TestProcessor
{
public:
    audio::LatencyInfo getLatencyInfo() const override
    {
        audio::LatencyInfo info;
        info.blockDelay = blockDelay.load();
        info.latency = latency.load();
        return info;
    }

    void reset() override
    {
        ++resets;
        pending.clear();
    }

    audio::Signal<float> processSignal (const audio::Signal<float>& input, bool bypass) override
    {
        lastBypass = bypass;
        denormalsWereFlushed = kit::areDenormalsFlushed();

        if (failNextBlock.exchange (false))
            throw std::runtime_error ("scripted failure");

        auto output = chunkSize > 0 ? wholeChunks (input) : input;

        if (shortBy > 0)
        {
            audio::Signal<float> shorter (output.getNumChannels(), std::max (0, output.getNumSamples() - shortBy));
            shorter.copyFrom (0, output, 0, shorter.getNumSamples());
            output = shorter;
        }

        return outputChannels > 0 ? firstChannelRepeated (output, outputChannels) : output;
    }

    std::atomic<std::int32_t> blockDelay { 0 };
    std::atomic<std::int32_t> latency { 0 };
    int chunkSize = 0;
    int outputChannels = 0;
    int shortBy = 0;
    std::atomic<bool> failNextBlock { false };
    int resets = 0;
    bool lastBypass = false;
    bool denormalsWereFlushed = false;

private:
    audio::Signal<float> wholeChunks (const audio::Signal<float>& input)
    {
        pending.push (input);
        const auto available = static_cast<int> (pending.getNumSamples());
        return pending.read (available / chunkSize * chunkSize);
    }

    static audio::Signal<float> firstChannelRepeated (const audio::Signal<float>& signal, int channels)
    {
        audio::Signal<float> repeated (channels, signal.getNumSamples());

        for (int c = 0; c < channels; ++c)
            kit::copy (signal.getReadPointer (0), repeated.getWritePointer (c), signal.getNumSamples());

        return repeated;
    }

    audio::SignalFifo pending;
};

} // namespace rimo::test
