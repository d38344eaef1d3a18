#include "dsp/BrinkProcessor.h"
#include "host/ProcessorWrapper.h"

#include <memory>

namespace
{
    constexpr const char* suiteName = "Kelvora";
    constexpr const char* productName = "Brink";
    constexpr const char* versionText = BRINK_VERSION_TEXT;

    // The module's static initialisation: the kit is started on the loading thread
    // before any instance exists.
    const bool kitStarted = [] {
        rimo::audio::initialiseIpp();
        return true;
    }();
}

// Called by the JUCE format wrappers once per plug-in instance; the caller owns the
// result.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    const auto buses = rimo::ProcessorWrapper::BusesProperties()
                           .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                           .withOutput ("Output", juce::AudioChannelSet::stereo(), true);

    return new rimo::ProcessorWrapper (std::make_shared<rimo::audio::BrinkProcessor>(), suiteName, productName,
                                       versionText, buses);
}
