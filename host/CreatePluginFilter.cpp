#include "host/ProcessorWrapper.h"

#include <memory>

namespace
{
    constexpr const char* suiteName = "Kelvora";
    constexpr const char* productName = "Brink";
    constexpr const char* versionText = "1.0.59";
}

// Called by the JUCE format wrappers once per plug-in instance; the caller owns the
// result.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    const auto buses = rimo::ProcessorWrapper::BusesProperties()
                           .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                           .withOutput ("Output", juce::AudioChannelSet::stereo(), true);

    // The product processor takes this place once the limiter joins the build.
    auto processor = std::make_shared<rimo::audio::BaseAudioProcessor>();
    return new rimo::ProcessorWrapper (std::move (processor), suiteName, productName, versionText, buses);
}
