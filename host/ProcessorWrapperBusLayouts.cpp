/*
 * Decides which bus layouts the host may choose and turns a JUCE channel set into the processor's
 * signal format. Layout checks run from bus counts through host-specific limits to channel
 * content. Speaker types come from a fixed table searched linearly.
 */
#include "host/ProcessorWrapper.h"

#include "host/HostEnvironment.h"

#include <algorithm>
#include <array>

namespace rimo
{
namespace
{
    // JUCE channel type -> speaker type; every other JUCE type has no speaker type.
    constexpr std::array<std::pair<int, std::int32_t>, 24> speakerTypes { {
        { juce::AudioChannelSet::left, 2 },
        { juce::AudioChannelSet::right, 3 },
        { juce::AudioChannelSet::centre, 4 },
        { juce::AudioChannelSet::LFE, 5 },
        { juce::AudioChannelSet::leftSurround, 6 },
        { juce::AudioChannelSet::rightSurround, 7 },
        { juce::AudioChannelSet::leftCentre, 8 },
        { juce::AudioChannelSet::rightCentre, 9 },
        { juce::AudioChannelSet::centreSurround, 10 },
        { juce::AudioChannelSet::leftSurroundSide, 13 },
        { juce::AudioChannelSet::rightSurroundSide, 14 },
        { juce::AudioChannelSet::topMiddle, 19 },
        { juce::AudioChannelSet::topFrontLeft, 15 },
        { juce::AudioChannelSet::topFrontCentre, 16 },
        { juce::AudioChannelSet::topFrontRight, 17 },
        { juce::AudioChannelSet::topRearLeft, 21 },
        { juce::AudioChannelSet::topRearCentre, 22 },
        { juce::AudioChannelSet::topRearRight, 23 },
        { juce::AudioChannelSet::leftSurroundRear, 6 },
        { juce::AudioChannelSet::rightSurroundRear, 7 },
        { juce::AudioChannelSet::wideLeft, 11 },
        { juce::AudioChannelSet::wideRight, 12 },
        { juce::AudioChannelSet::topSideLeft, 24 },
        { juce::AudioChannelSet::topSideRight, 25 },
    } };

    // Returns the first matching entry's type; a JUCE type missing from the table gives 0.
    std::int32_t speakerTypeOf (juce::AudioChannelSet::ChannelType type)
    {
        for (const auto& [juceType, speakerType] : speakerTypes)
            if (juceType == type)
                return speakerType;

        return 0;
    }

    bool channelSetHasSpeakers (const juce::AudioChannelSet& set)
    {
        const auto types = set.getChannelTypes();
        // JUCE numbers its named speaker types below discreteChannel0, so a single named channel
        // is enough; a set made only of discrete channels fails.
        return std::any_of (types.begin(), types.end(),
                            [] (auto type) { return type < juce::AudioChannelSet::discreteChannel0; });
    }
}

bool ProcessorWrapper::isBusesLayoutSupported (const BusesLayout& layout) const
{
    if (layout.inputBuses.size() > processor->getMaxInputBuses() || layout.outputBuses.size() > processor->getMaxOutputBuses())
        return false;

    const auto name = HostEnvironment::getHostApplicationName();
    const auto path = HostEnvironment::getHostApplicationPath();
    // Matching is by substring, ignoring case: any name containing "edius" narrows the cap, so a
    // 5.1 bus (6 channels) is refused there.
    const bool narrowHost = name.containsIgnoreCase ("edius")
                            || (name.containsIgnoreCase ("adobe premiere") && path.containsIgnoreCase ("cs"));
    const auto channelCap = narrowHost ? 2 : maxChannels;

    const auto inSet = layout.getMainInputChannelSet();
    const auto outSet = layout.getMainOutputChannelSet();

    // A layout without a main bus on either side yields an empty set and is refused here.
    if (inSet.size() == 0 || outSet.size() == 0)
        return false;

    // For example, mono in and stereo out passes only when the processor allows differing formats
    // and the host name does not contain "live".
    if (inSet != outSet && (name.containsIgnoreCase ("live") || ! processor->supportsDifferentInOutFormats()))
        return false;

    if (inSet.size() > channelCap || outSet.size() > channelCap)
        return false;

    return channelSetHasSpeakers (inSet) && channelSetHasSpeakers (outSet);
}

audio::SignalFormat ProcessorWrapper::makeSignalFormat (const juce::AudioChannelSet& set, double sampleRateHz)
{
    audio::SignalFormat format;
    format.setLayout (set.size());
    format.sampleRate = sampleRateHz;

    // Channels without a table entry, such as discrete ones, get type 0.
    for (int channel = 0; channel < set.size(); ++channel)
        format.setChannelType (channel, speakerTypeOf (set.getTypeOfChannel (channel)));

    return format;
}

} // namespace rimo
