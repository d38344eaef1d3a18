#include "dsp/BrinkProcessor.h"
#include "editor/BrinkUI.h"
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

    auto processor = std::make_shared<rimo::audio::BrinkProcessor> (&rimo::editor::BrinkUI::create);
    return new rimo::ProcessorWrapper (std::move (processor), suiteName, productName, versionText, buses);
}
