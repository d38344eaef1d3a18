/*
 * Tests ProcessorWrapper's bus-layout decisions and its conversion of JUCE channel sets into the
 * signal format handed to processors. Acceptance is checked in a table of host paths against
 * layouts, where ScopedHostEnvironment names the host. The table is run for each of three wrapper
 * types, which setTypeOfNextNewPlugin selects. A second test crosses a processor that allows
 * different input and output sets with two hosts. A third compares makeSignalFormat's per-channel
 * types and speakers with expected values.
 */
#include "host/ProcessorWrapper.h"

#include "tests/host/ProcessorWrapperTestSupport.h"
#include "tests/support/ScopedHostEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace rimo
{
namespace
{
    using test::ScopedHostEnvironment;
    using test::TestProcessor;
    using test::wrap;

    /** Allows different input and output formats. */
    class FlexibleProcessor : public TestProcessor
    {
    public:
        // Without this override, a TestProcessor rejects mono in with stereo out even under a host
        // that otherwise allows it, as the strict wrapper below shows.
        bool supportsDifferentInOutFormats() const override { return true; }
    };
}

//==============================================================================
// Bus layouts

TEST_F (ProcessorWrapperTest, AcceptsLayoutsByTheRulesOfTheHost)
{
    // Builds stereo plus discrete channels 2 to total - 1, so the set holds total channels; for
    // example withDiscrete (64) is 2 stereo plus 62 discrete channels.
    auto withDiscrete = [] (int total) {
        auto set = juce::AudioChannelSet::stereo();
        for (int i = 2; i < total; ++i)
            set.addChannel (static_cast<juce::AudioChannelSet::ChannelType> (juce::AudioChannelSet::discreteChannel0 + i));
        return set;
    };

    // Order matters: each host's accepted vector is read by the same index as this array.
    const struct
    {
        const char* name;
        juce::AudioChannelSet set;
    } layouts[] = {
        { "mono", juce::AudioChannelSet::mono() },
        { "stereo", juce::AudioChannelSet::stereo() },
        { "5.1", juce::AudioChannelSet::create5point1() },
        { "64", withDiscrete (64) },
        { "65", withDiscrete (65) },
        { "empty", juce::AudioChannelSet::disabled() },
        { "discrete only", juce::AudioChannelSet::discreteChannels (2) },
    };

    // Expected answers per layout, in the order above.
    const struct
    {
        const char* path;
        // All hosts reject 65 channels, an empty set and discrete-only channels; the first three
        // paths also reject 5.1 and 64 channels.
        std::vector<bool> accepted;
    } hosts[] = {
        { "/opt/GrassValley/EDIUS X/EDIUS.exe", { true, true, false, false, false, false, false } },
        { "/opt/edius", { true, true, false, false, false, false, false } },
        { "/opt/Adobe/Adobe Premiere Pro CS6/Adobe Premiere Pro.exe", { true, true, false, false, false, false, false } },
        { "/opt/Adobe/Adobe Premiere Pro 2024/Adobe Premiere Pro", { true, true, true, true, false, false, false } },
        { "/usr/bin/reaper", { true, true, true, true, false, false, false } },
        { "/opt/Ableton/Live 11 Suite", { true, true, true, true, false, false, false } },
        { "/home/cs/edit.d/bin", { true, true, true, true, false, false, false } },
    };

    // The rules read only the host, whichever format wrapper asks (AAX included,
    // which cannot be built here).
    for (const auto wrapperType : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_AAX,
                                    juce::AudioProcessor::wrapperType_VST })
    {
        // The type is read when the next processor is constructed. Resetting it right after wrap
        // means no later wrapper in the program inherits it.
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapperType);
        const auto wrapper = wrap (std::make_shared<TestProcessor>());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        ASSERT_EQ (wrapper->wrapperType, wrapperType);

        for (const auto& host : hosts)
        {
            // No DPI is given because these rules use only the path.
            const ScopedHostEnvironment environment ({ host.path, std::nullopt });

            for (std::size_t i = 0; i < std::size (layouts); ++i)
            {
                // The same set goes on one input bus and one output bus, so only the set itself is
                // being judged.
                juce::AudioProcessor::BusesLayout layout;
                layout.inputBuses.add (layouts[i].set);
                layout.outputBuses.add (layouts[i].set);
                EXPECT_EQ (wrapper->isBusesLayoutSupported (layout), host.accepted[i])
                    << host.path << ", " << layouts[i].name << ", wrapper type " << wrapperType;
            }
        }
    }
}

TEST_F (ProcessorWrapperTest, DifferentInputAndOutputSetsNeedAProcessorThatAllowsThemAndAHostOtherThanLive)
{
    juce::AudioProcessor::BusesLayout monoToStereo;
    monoToStereo.inputBuses.add (juce::AudioChannelSet::mono());
    monoToStereo.outputBuses.add (juce::AudioChannelSet::stereo());

    // A second input bus makes two inputs against the wrapper's one, which is rejected even for
    // the flexible processor.
    juce::AudioProcessor::BusesLayout twoInputs = monoToStereo;
    twoInputs.inputBuses.add (juce::AudioChannelSet::mono());

    const auto flexible = wrap (std::make_shared<FlexibleProcessor>());
    const auto strict = wrap (std::make_shared<TestProcessor>());

    {
        // Under this host, only the processor's own permission decides whether mono in with stereo
        // out is accepted.
        const ScopedHostEnvironment elsewhere ({ "/usr/bin/bitwig-studio", std::nullopt });
        EXPECT_TRUE (flexible->isBusesLayoutSupported (monoToStereo));
        EXPECT_FALSE (strict->isBusesLayoutSupported (monoToStereo));
        EXPECT_FALSE (flexible->isBusesLayoutSupported (twoInputs)) << "more buses than the processor has";
    }
    {
        // Under this path, different sets are rejected even though the processor allows them.
        const ScopedHostEnvironment live ({ "/opt/Ableton/Ableton Live 12 Suite.exe", std::nullopt });
        EXPECT_FALSE (flexible->isBusesLayoutSupported (monoToStereo));
    }
}

TEST_F (ProcessorWrapperTest, ConvertsChannelSetsToSpeakerTypes)
{
    auto rearAndTop = juce::AudioChannelSet::create7point1point2();
    auto ambisonic = juce::AudioChannelSet::ambisonic (1);

    // Expected types are given per channel. Ambisonic and discrete channels map to 0, and a
    // disabled set yields no channels at all.
    const struct
    {
        const char* name;
        juce::AudioChannelSet set;
        std::vector<std::int32_t> types;
    } cases[] = {
        { "mono", juce::AudioChannelSet::mono(), { 4 } },
        { "stereo", juce::AudioChannelSet::stereo(), { 2, 3 } },
        { "5.1", juce::AudioChannelSet::create5point1(), { 2, 3, 4, 5, 6, 7 } },
        { "7.1.2", rearAndTop, { 2, 3, 4, 5, 13, 14, 6, 7, 24, 25 } },
        { "ambisonic", ambisonic, { 0, 0, 0, 0 } },
        { "discrete", juce::AudioChannelSet::discreteChannels (3), { 0, 0, 0 } },
        { "none", juce::AudioChannelSet::disabled(), {} },
    };

    for (const auto& c : cases)
    {
        // The sample rate passes through unchanged, and speakers must have one entry per channel
        // whose type matches channelTypes at the same index.
        const auto format = ProcessorWrapper::makeSignalFormat (c.set, 44100.0);
        EXPECT_EQ (format.sampleRate, 44100.0) << c.name;
        EXPECT_EQ (format.channelTypes, c.types) << c.name << ": " << c.set.getDescription();
        ASSERT_EQ (format.speakers.size(), c.types.size()) << c.name;
        for (std::size_t i = 0; i < c.types.size(); ++i)
            EXPECT_EQ (format.speakers[i]->type, c.types[i]) << c.name;
    }
}

} // namespace rimo
