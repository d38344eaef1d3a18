#include "host/ProcessorWrapper.h"

#include "host/ParameterWrapper.h"
#include "tests/support/ScopedHostEnvironment.h"
#include "tests/host/HostTestProcessors.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace rimo
{
namespace
{
    using audio::fixtures::RecordingListener;
    using audio::fixtures::TestProcessor;
    using host_test::HostTestFolders;
    using host_test::ManagedProcessor;
    using host_test::ScriptedProcessor;
    using test::ScopedHostEnvironment;
    using Bytes = std::vector<std::uint8_t>;

    ProcessorWrapper::BusesProperties buses (const juce::AudioChannelSet& input = juce::AudioChannelSet::stereo(),
                                             bool inputActive = true,
                                             const juce::AudioChannelSet& output = juce::AudioChannelSet::stereo(),
                                             bool outputActive = true)
    {
        return ProcessorWrapper::BusesProperties().withInput ("Input", input, inputActive).withOutput ("Output", output, outputActive);
    }

    std::unique_ptr<ProcessorWrapper> wrap (std::shared_ptr<audio::BaseAudioProcessor> processor,
                                            const juce::String& suite = "Kelvora",
                                            const ProcessorWrapper::BusesProperties& layout = buses())
    {
        return std::make_unique<ProcessorWrapper> (std::move (processor), suite, "Brink", "1.0.59", layout);
    }

    template <typename Value>
    void append (Bytes& bytes, Value value)
    {
        std::uint8_t raw[sizeof (Value)];
        std::memcpy (raw, &value, sizeof (Value));
        bytes.insert (bytes.end(), raw, raw + sizeof (Value));
    }

    void appendText (Bytes& bytes, const std::string& text)
    {
        bytes.insert (bytes.end(), text.begin(), text.end());
    }

    Bytes chunkOf (ProcessorWrapper& wrapper)
    {
        juce::MemoryBlock block;
        wrapper.getStateInformation (block);
        const auto* data = static_cast<const std::uint8_t*> (block.getData());
        return { data, data + block.getSize() };
    }

    bool restore (ProcessorWrapper& wrapper, const Bytes& chunk)
    {
        juce::MemoryInputStream in (chunk.data(), chunk.size(), false);
        return wrapper.readStateChunk (in);
    }

    /** The header and the three-parameter state stream of TestProcessor. */
    Bytes headerAndState (float gain, float mode, float enabled, std::int32_t versionNumber = 65595)
    {
        Bytes bytes;
        append (bytes, std::int32_t { 0x52494d4f });
        append (bytes, std::int32_t { 0x42524e4b });
        append (bytes, versionNumber);
        append (bytes, std::int32_t { 3 });
        for (const auto& [index, value] : { std::pair (0, gain), std::pair (1, mode), std::pair (2, enabled) })
        {
            append (bytes, std::int32_t { index });
            append (bytes, value);
        }
        return bytes;
    }

    Bytes withName (Bytes bytes, const std::string& name)
    {
        append (bytes, ProcessorWrapper::presetNameTag);
        append (bytes, static_cast<std::int32_t> (name.size()));
        appendText (bytes, name);
        return bytes;
    }

    constexpr std::size_t stateEnd = 12 + 28;

    std::vector<float> valuesOf (const TestProcessor& processor)
    {
        return { processor.getParameterValue (0), processor.getParameterValue (1), processor.getParameterValue (2) };
    }

    juce::AudioBuffer<float> impulse (int channels, int length, int position)
    {
        juce::AudioBuffer<float> signal (channels, length);
        signal.clear();
        for (int c = 0; c < channels; ++c)
            signal.setSample (c, position, 1.0f + static_cast<float> (c));
        return signal;
    }

    /** Runs input through the wrapper in blocks of blockSize; the concatenated output. */
    juce::AudioBuffer<float> processInBlocks (ProcessorWrapper& wrapper, const juce::AudioBuffer<float>& input, int blockSize,
                                              const std::function<void (int block)>& beforeBlock = {})
    {
        juce::AudioBuffer<float> output (input.getNumChannels(), input.getNumSamples());
        juce::MidiBuffer midi;
        int block = 0;

        for (int start = 0; start < input.getNumSamples(); start += blockSize, ++block)
        {
            const auto length = std::min (blockSize, input.getNumSamples() - start);
            juce::AudioBuffer<float> chunk (input.getNumChannels(), length);
            for (int c = 0; c < input.getNumChannels(); ++c)
                chunk.copyFrom (c, 0, input, c, start, length);

            if (beforeBlock)
                beforeBlock (block);

            wrapper.processBlock (chunk, midi);

            for (int c = 0; c < input.getNumChannels(); ++c)
                output.copyFrom (c, start, chunk, c, 0, length);
        }

        return output;
    }

    /** Positions of the non-zero samples of channel c. */
    std::vector<int> nonZero (const juce::AudioBuffer<float>& signal, int channel)
    {
        std::vector<int> positions;
        for (int i = 0; i < signal.getNumSamples(); ++i)
            if (signal.getSample (channel, i) != 0.0f)
                positions.push_back (i);
        return positions;
    }

    juce::String storedValue (const juce::File& settingsFile, const juce::String& key)
    {
        const auto document = juce::parseXML (settingsFile);
        if (document == nullptr)
            return "<no file>";

        for (const auto* value : document->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == key)
                return value->getFirstChildElement() != nullptr
                         ? value->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                         : value->getStringAttribute ("val");

        return "<none>";
    }

    juce::String presetWithGain (float gain)
    {
        return "<Preset><ParameterSettings><Parameter id=\"0\" value=\"" + juce::String (gain) + "\"/></ParameterSettings><CustomData/></Preset>";
    }

    /** Records property notifications as "id value". */
    class PropertyLog : public PropertyContainer::Listener
    {
    public:
        void propertyChanged (std::int32_t id, const Variant& value) override
        {
            lines.push_back (std::to_string (id) + " " + value.toString());
        }

        std::vector<std::string> lines;
    };

    /** Allows different input and output formats. */
    class FlexibleProcessor : public TestProcessor
    {
    public:
        bool supportsDifferentInOutFormats() const override { return true; }
    };

    /** Parameters at indices 0 and 3 only. */
    class SparseProcessor : public audio::BaseAudioProcessor
    {
    public:
        SparseProcessor()
        {
            first.setUp ("First", "", 0.0f, 1.0f, 0.0f, 2);
            fourth.setUp ("Fourth", "", 0.0f, 1.0f, 0.0f, 2);
            registerParameter (0, &first);
            registerParameter (3, &fourth);
        }

        audio::TypedProcessorParameter<float> first;
        audio::TypedProcessorParameter<float> fourth;
    };
}

class ProcessorWrapperTest : public ::testing::Test
{
protected:
    HostTestFolders folders;
};

//==============================================================================
// Identity and lifecycle

TEST_F (ProcessorWrapperTest, NamesItselfAndAnswersTheSmallQueries)
{
    const auto processor = std::make_shared<TestProcessor>();
    const auto wrapper = wrap (processor);

    EXPECT_EQ (wrapper->getName(), "Rimo Digital Brink");
    EXPECT_EQ (wrapper->getProductName(), "Brink");
    EXPECT_EQ (wrapper->getVersionNumber(), 65595);
    EXPECT_EQ (wrapper->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (wrapper->acceptsMidi());
    EXPECT_FALSE (wrapper->producesMidi());
    EXPECT_EQ (wrapper->getProcessor(), processor);
    EXPECT_EQ (processor->getProperty<std::string> (ProcessorWrapper::suiteNameProperty), "Kelvora");

    const std::pair<const char*, int> versions[] = { { "1.0.59", 65595 }, { "2.1", 131328 }, { "3", 196608 }, { "1.x.2", 65538 }, { "", 0 } };
    for (const auto& [text, number] : versions)
        EXPECT_EQ (ProcessorWrapper::versionNumberOf (text), number) << text;

    char exact[] = "wantsChannelCountNotifications";
    char capital[] = "WantsChannelCountNotifications";
    char shorter[] = "wantsChannelCount";
    EXPECT_EQ (wrapper->handleVstPluginCanDo (0, 0, exact, 0.0f), 1);
    EXPECT_EQ (wrapper->handleVstPluginCanDo (0, 0, capital, 0.0f), 0);
    EXPECT_EQ (wrapper->handleVstPluginCanDo (0, 0, shorter, 0.0f), 0);
    EXPECT_EQ (wrapper->handleVstPluginCanDo (0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ (wrapper->handleVstManufacturerSpecific (1, 2, exact, 0.0f), 0);
}

TEST_F (ProcessorWrapperTest, MakesOneHostParameterPerProcessorParameterSkippingHoles)
{
    const auto processor = std::make_shared<SparseProcessor>();
    const auto wrapper = wrap (processor);

    const auto& parameters = wrapper->getParameters();
    ASSERT_EQ (parameters.size(), 2);
    EXPECT_EQ (parameters[0]->getName (100), "First");
    EXPECT_EQ (parameters[1]->getName (100), "Fourth");
    EXPECT_EQ (dynamic_cast<ParameterWrapper*> (parameters[1])->getProcessorIndex(), 3);

    processor->fourth.maxValue = 4.0f;
    EXPECT_FLOAT_EQ (dynamic_cast<ParameterWrapper*> (parameters[1])->normalise (1.0f), 1.0f);
    processor->notifyParameterInfoChanged (3);
    EXPECT_FLOAT_EQ (dynamic_cast<ParameterWrapper*> (parameters[1])->normalise (1.0f), 0.25f);

    processor->notifyParameterInfoChanged (2);
    processor->notifyParameterInfoChanged (7);
}

TEST_F (ProcessorWrapperTest, ProcessorOutlivesTheWrapperOnlyWhileSomebodyHoldsIt)
{
    auto processor = std::make_shared<TestProcessor>();
    RecordingListener listener;
    auto wrapper = wrap (processor);
    wrapper.reset();
    EXPECT_EQ (processor.use_count(), 1) << "the wrapper and its host parameters let go";

    processor->addListener (&listener);
    processor->setParameterValueAsGesture (0, 3.0f);
    EXPECT_EQ (listener.events, (std::vector<std::string> { "begin 0", "changed 0 3 null", "end 0" }))
        << "no dead listeners left behind";
    processor->removeListener (&listener);
}

TEST_F (ProcessorWrapperTest, TrackNameAndColourReachTheProcessor)
{
    const auto processor = std::make_shared<TestProcessor>();
    const auto wrapper = wrap (processor);
    PropertyLog log;
    processor->addListener (&log);

    juce::AudioProcessor::TrackProperties track;
    track.name = juce::String::fromUTF8 ("Stra\xc3\x9f" "e");
    track.colour = juce::Colour (0xff112233);
    wrapper->updateTrackProperties (track);

    EXPECT_EQ (processor->getProperty<std::string> (ProcessorWrapper::trackNameProperty), "Stra\xc3\x9f" "e");
    EXPECT_EQ (processor->getProperty<std::uint32_t> (ProcessorWrapper::trackColourProperty), 0xff112233u);
    EXPECT_EQ (log.lines, (std::vector<std::string> { "8 Stra\xc3\x9f" "e", "9 4279312947" }));
    processor->PropertyContainer::removeListener (&log);
}

//==============================================================================
// Bus layouts

TEST_F (ProcessorWrapperTest, AcceptsLayoutsByTheRulesOfTheHost)
{
    auto withDiscrete = [] (int total) {
        auto set = juce::AudioChannelSet::stereo();
        for (int i = 2; i < total; ++i)
            set.addChannel (static_cast<juce::AudioChannelSet::ChannelType> (juce::AudioChannelSet::discreteChannel0 + i));
        return set;
    };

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
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapperType);
        const auto wrapper = wrap (std::make_shared<TestProcessor>());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        ASSERT_EQ (wrapper->wrapperType, wrapperType);

        for (const auto& host : hosts)
        {
            const ScopedHostEnvironment environment ({ host.path, std::nullopt });

            for (std::size_t i = 0; i < std::size (layouts); ++i)
            {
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

    juce::AudioProcessor::BusesLayout twoInputs = monoToStereo;
    twoInputs.inputBuses.add (juce::AudioChannelSet::mono());

    const auto flexible = wrap (std::make_shared<FlexibleProcessor>());
    const auto strict = wrap (std::make_shared<TestProcessor>());

    {
        const ScopedHostEnvironment elsewhere ({ "/usr/bin/bitwig-studio", std::nullopt });
        EXPECT_TRUE (flexible->isBusesLayoutSupported (monoToStereo));
        EXPECT_FALSE (strict->isBusesLayoutSupported (monoToStereo));
        EXPECT_FALSE (flexible->isBusesLayoutSupported (twoInputs)) << "more buses than the processor has";
    }
    {
        const ScopedHostEnvironment live ({ "/opt/Ableton/Ableton Live 12 Suite.exe", std::nullopt });
        EXPECT_FALSE (flexible->isBusesLayoutSupported (monoToStereo));
    }
}

TEST_F (ProcessorWrapperTest, ConvertsChannelSetsToSpeakerTypes)
{
    auto rearAndTop = juce::AudioChannelSet::create7point1point2();
    auto ambisonic = juce::AudioChannelSet::ambisonic (1);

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
        const auto format = ProcessorWrapper::makeSignalFormat (c.set, 44100.0);
        EXPECT_EQ (format.sampleRate, 44100.0) << c.name;
        EXPECT_EQ (format.channelTypes, c.types) << c.name << ": " << c.set.getDescription();
        ASSERT_EQ (format.speakers.size(), c.types.size()) << c.name;
        for (std::size_t i = 0; i < c.types.size(); ++i)
            EXPECT_EQ (format.speakers[i]->type, c.types[i]) << c.name;
    }
}

//==============================================================================
// Blocks, block delay and latency

TEST (ProcessorWrapperCopy, CopiesABufferIntoASignalOfItsOwn)
{
    for (const auto& [channels, samples] : { std::pair { 0, 0 }, { 1, 0 }, { 1, 1 }, { 2, 5 }, { 3, 480 } })
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (c, i, static_cast<float> (c * 1000 + i));

        auto signal = ProcessorWrapper::copyBufferToSignal (buffer);
        ASSERT_EQ (signal.getNumChannels(), channels);
        ASSERT_EQ (signal.getNumSamples(), samples);

        for (int c = 0; c < channels; ++c)
        {
            for (int i = 0; i < samples; ++i)
                EXPECT_EQ (signal.getReadPointer (c)[i], buffer.getSample (c, i)) << channels << "x" << samples;

            if (samples > 0)
            {
                signal.getWritePointer (c)[0] = -1.0f;
                EXPECT_EQ (buffer.getSample (c, 0), static_cast<float> (c * 1000)) << "the signal owns its samples";
            }
        }
    }
}

TEST_F (ProcessorWrapperTest, RealignsABlockDelayForEveryBlockSizeAndReportsItWithTheLatency)
{
    for (const int blockSize : { 1, 7, 63, 64, 100, 512 })
    {
        const auto processor = std::make_shared<ScriptedProcessor>();
        processor->chunkSize = 64;
        processor->blockDelay = 63;
        processor->latency = 10;
        const auto wrapper = wrap (processor);
        wrapper->prepareToPlay (48000.0, blockSize);
        EXPECT_EQ (wrapper->getLatencySamples(), 73) << blockSize;
        EXPECT_EQ (processor->getMaximumBlockSize(), blockSize);
        EXPECT_EQ (processor->getInputFormat().getNumChannels(), 2);
        EXPECT_EQ (processor->getInputFormat().sampleRate, 48000.0);

        const auto output = processInBlocks (*wrapper, impulse (2, 1500, 700), blockSize);
        EXPECT_EQ (nonZero (output, 0), std::vector<int> { 763 }) << blockSize;
        EXPECT_EQ (output.getSample (1, 763), 2.0f) << blockSize;
    }
}

TEST_F (ProcessorWrapperTest, AChangedBlockDelayResetsAndReprimesBeforeTheBlock)
{
    const auto processor = std::make_shared<ScriptedProcessor>();
    processor->chunkSize = 64;
    processor->blockDelay = 63;
    const auto wrapper = wrap (processor);
    wrapper->prepareToPlay (48000.0, 100);
    processInBlocks (*wrapper, impulse (2, 1000, 0), 100);
    const auto resets = processor->resets;

    processor->blockDelay = 127;
    const auto output = processInBlocks (*wrapper, impulse (2, 1000, 300), 100);

    EXPECT_EQ (processor->resets, resets + 1);
    EXPECT_EQ (wrapper->getLatencySamples(), 127);
    EXPECT_EQ (nonZero (output, 0), std::vector<int> { 427 });
}

TEST_F (ProcessorWrapperTest, AFailingBlockIsSilentAndTheOutputStaysAligned)
{
    const auto processor = std::make_shared<ScriptedProcessor>();
    processor->chunkSize = 64;
    processor->blockDelay = 63;
    const auto wrapper = wrap (processor);
    wrapper->prepareToPlay (48000.0, 100);

    juce::AudioBuffer<float> input (2, 2000);
    input.clear();
    input.setSample (0, 250, 1.0f); // in the failing block
    input.setSample (0, 1210, 1.0f);

    testing::internal::CaptureStderr();
    const auto output = processInBlocks (*wrapper, input, 100, [&] (int block) {
        if (block == 2)
            processor->failNextBlock = true;
    });
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "scripted failure");

    EXPECT_EQ (nonZero (output, 0), std::vector<int> { 1273 }) << "later input comes out exactly as late as reported";
}

TEST_F (ProcessorWrapperTest, SilencesABlockWhoseChannelsDoNotMatchThePreparedFormat)
{
    const auto processor = std::make_shared<ScriptedProcessor>();
    const auto wrapper = wrap (processor);
    wrapper->prepareToPlay (48000.0, 64);
    ASSERT_TRUE (wrapper->setBusesLayout ({ { juce::AudioChannelSet::createLCR() }, { juce::AudioChannelSet::createLCR() } }));

    juce::AudioBuffer<float> block (3, 64);
    for (int c = 0; c < 3; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.5f, 64);
    juce::MidiBuffer midi;
    wrapper->processBlock (block, midi);

    for (int c = 0; c < 3; ++c)
        EXPECT_EQ (block.getMagnitude (c, 0, 64), 0.0f) << c;
}

TEST_F (ProcessorWrapperTest, FillsTheBusFromWhatTheProcessorReturns)
{
    const struct
    {
        const char* what;
        int outputChannels, shortBy;
        std::vector<int> left, right;
    } cases[] = {
        { "one channel for a stereo bus repeats it", 1, 0, { 10 }, { 10 } },
        { "a short result ends in silence", 0, 8, { 10 }, {} },
    };

    for (const auto& c : cases)
    {
        const auto processor = std::make_shared<ScriptedProcessor>();
        processor->outputChannels = c.outputChannels;
        processor->shortBy = c.shortBy;
        const auto wrapper = wrap (processor);
        wrapper->prepareToPlay (48000.0, 64);

        auto block = impulse (2, 64, 10);
        block.setSample (1, 10, 0.0f);
        block.setSample (1, 60, 1.0f);
        juce::MidiBuffer midi;
        wrapper->processBlock (block, midi);

        EXPECT_EQ (nonZero (block, 0), c.left) << c.what;
        EXPECT_EQ (nonZero (block, 1), c.right) << c.what;
    }
}

TEST_F (ProcessorWrapperTest, ProcessesWithDenormalsFlushedAndPassesBypass)
{
    const auto processor = std::make_shared<ScriptedProcessor>();
    const auto wrapper = wrap (processor);
    wrapper->prepareToPlay (48000.0, 64);
    const auto flushedBefore = kit::areDenormalsFlushed();

    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    juce::MidiBuffer midi;
    wrapper->processBlockBypassed (block, midi);
    EXPECT_TRUE (processor->denormalsWereFlushed);
    EXPECT_TRUE (processor->lastBypass);
    EXPECT_EQ (kit::areDenormalsFlushed(), flushedBefore);

    wrapper->processBlock (block, midi);
    EXPECT_FALSE (processor->lastBypass);

    processor->lastBypass = true;
    juce::AudioBuffer<float> empty (2, 0);
    wrapper->processBlock (empty, midi);
    EXPECT_TRUE (processor->lastBypass) << "an empty block does not reach the processor";
}

TEST_F (ProcessorWrapperTest, APrepareWithoutChannelsSetsOneChannelFormatsAndBlocksStillRun)
{
    const auto processor = std::make_shared<ScriptedProcessor>();
    processor->blockDelay = 16;
    const auto wrapper = wrap (processor, "Kelvora", buses (juce::AudioChannelSet::mono(), true, juce::AudioChannelSet::stereo(), false));
    const auto resets = processor->resets;
    wrapper->prepareToPlay (44100.0, 32);

    EXPECT_EQ (processor->getInputFormat().getNumChannels(), 1);
    EXPECT_EQ (processor->getOutputFormat().getNumChannels(), 1);
    EXPECT_EQ (processor->getOutputFormat().sampleRate, 44100.0);
    EXPECT_EQ (processor->resets, resets) << "no reset";
    EXPECT_EQ (wrapper->getLatencySamples(), 0) << "no latency report";

    auto block = impulse (1, 32, 3);
    juce::MidiBuffer midi;
    for (int i = 0; i < 4; ++i)
        wrapper->processBlock (block, midi);
}

//==============================================================================
// State chunk

TEST_F (ProcessorWrapperTest, WritesTheChunkByteForByte)
{
    const auto wrapper = wrap (std::make_shared<ManagedProcessor>());
    const auto expected = withName (headerAndState (0.0f, 1.0f, 1.0f), "Reset");

    ASSERT_EQ (expected.size(), 57u);
    EXPECT_EQ (chunkOf (*wrapper), expected);
    EXPECT_EQ ((Bytes (expected.begin(), expected.begin() + 12)),
               (Bytes { 0x4f, 0x4d, 0x49, 0x52, 0x4b, 0x4e, 0x52, 0x42, 0x3b, 0x00, 0x01, 0x00 }));
    EXPECT_EQ ((Bytes (expected.begin() + 40, expected.begin() + 48)), (Bytes { 0x3f, 0x47, 0x43, 0x09, 0x4a, 0xaf, 0x04, 0x87 }));

    juce::MemoryBlock block (500, true);
    wrapper->getCurrentProgramStateInformation (block);
    EXPECT_EQ (block.getSize(), expected.size()) << "earlier contents are replaced";

    const auto unmanaged = wrap (std::make_shared<TestProcessor>());
    EXPECT_EQ (chunkOf (*unmanaged), withName (headerAndState (0.0f, 1.0f, 1.0f), "")) << "no manager, empty name";
}

TEST_F (ProcessorWrapperTest, AChunkRestoresAnotherInstanceExactly)
{
    const auto source = std::make_shared<ManagedProcessor>();
    const auto target = std::make_shared<ManagedProcessor>();
    const auto first = wrap (source);
    const auto second = wrap (target);

    source->setParameterValue (0, -7.5f, nullptr, false);
    source->setParameterValue (1, 3.0f, nullptr, false);
    source->setParameterValue (2, 0.0f, nullptr, false);
    source->setCurrentPresetName (juce::String::fromUTF8 ("W\xc3\xa4rme"));

    const auto chunk = chunkOf (*first);
    second->setStateInformation (chunk.data(), static_cast<int> (chunk.size()));

    EXPECT_EQ (valuesOf (*target), (std::vector<float> { -7.5f, 3.0f, 0.0f }));
    EXPECT_EQ (target->getCurrentPresetName(), juce::String::fromUTF8 ("W\xc3\xa4rme"));
    EXPECT_EQ (chunkOf (*second), chunk);
}

TEST_F (ProcessorWrapperTest, AcceptsEveryFormOfAWellFormedChunk)
{
    auto snapshotForm = [] (bool terminated) {
        auto bytes = headerAndState (2.0f, 2.0f, 0.0f);
        append (bytes, ProcessorWrapper::snapshotPresetNameTag);
        appendText (bytes, "Old \xe9");
        if (terminated)
            bytes.insert (bytes.end(), { 0, 'x', 'y' });
        return bytes;
    };

    auto unknownTag = headerAndState (2.0f, 2.0f, 0.0f);
    append (unknownTag, std::uint64_t { 0x1122334455667788ull });

    const struct
    {
        const char* what;
        Bytes chunk;
        juce::String name;
    } cases[] = {
        { "length-prefixed name", withName (headerAndState (2.0f, 2.0f, 0.0f), "New"), "New" },
        { "another version", withName (headerAndState (2.0f, 2.0f, 0.0f, 2 * 65536), "New"), "New" },
        { "processor state only", headerAndState (2.0f, 2.0f, 0.0f), "Mine" },
        { "older name form", snapshotForm (true), juce::String::fromUTF8 ("Old \xc3\xa9") },
        { "older name form without its zero byte", snapshotForm (false), juce::String::fromUTF8 ("Old \xc3\xa9") },
        { "an unknown record after the state", unknownTag, "Mine" },
        { "empty name", withName (headerAndState (2.0f, 2.0f, 0.0f), ""), "" },
    };

    // A partial tag after a complete state is no tag: the state applies, the name stays.
    std::vector<std::pair<std::string, Bytes>> partialTags;
    const auto tagged = withName (headerAndState (2.0f, 2.0f, 0.0f), "New");
    for (std::size_t extra = 1; extra < 8; ++extra)
        partialTags.emplace_back ("complete state + " + std::to_string (extra) + " bytes",
                                  Bytes (tagged.begin(), tagged.begin() + (std::ptrdiff_t) (stateEnd + extra)));

    auto expectRestored = [this] (const std::string& what, const Bytes& chunk, const juce::String& name) {
        const auto processor = std::make_shared<ManagedProcessor>();
        const auto wrapper = wrap (processor);
        processor->setCurrentPresetName ("Mine");

        EXPECT_TRUE (restore (*wrapper, chunk)) << what;
        EXPECT_EQ (valuesOf (*processor), (std::vector<float> { 2.0f, 2.0f, 0.0f })) << what;
        EXPECT_EQ (processor->getCurrentPresetName(), name) << what;
    };

    for (const auto& c : cases)
        expectRestored (c.what, c.chunk, c.name);

    for (const auto& [what, chunk] : partialTags)
        expectRestored (what, chunk, "Mine");

    const auto processor = std::make_shared<ManagedProcessor>();
    const auto wrapper = wrap (processor);
    EXPECT_TRUE (restore (*wrapper, withName (headerAndState (2.0f, 2.0f, 0.0f), "a\xc3")));
    EXPECT_TRUE (processor->getCurrentPresetName().startsWith ("a")) << "a name cut off inside a UTF-8 sequence";
}

TEST_F (ProcessorWrapperTest, TakesAChunkWhoseNameIsNoUtf8WithTheNameRepaired)
{
    const auto r = juce::String::charToString (0xfffd);
    const std::string longTail (200000, 'B');

    const struct
    {
        const char* what;
        std::string name;
        juce::String repaired;
    } cases[] = {
        { "a lone continuation byte", "A\x80" "B", "A" + r + "B" },
        { "continuation bytes alone", "\x80\xbf", r + r },
        { "a two-byte form cut off at the end", "Warm\xc3", "Warm" + r },
        { "a three-byte form cut off before ASCII", "\xe6\x97x", r + "x" },
        { "a four-byte form cut off", "\xf0\x9f\x8e", r },
        { "an overlong slash", "\xc0\xaf", r + r },
        { "an overlong zero", "\xe0\x80\x80", r + r + r },
        { "0xFF and 0xFE", "bad\xff\xfename", "bad" + r + r + "name" },
        { "a long name after a bad byte", "A\x80" + longTail, "A" + r + juce::String (longTail) },
    };

    for (const auto& c : cases)
    {
        const auto processor = std::make_shared<ManagedProcessor>();
        const auto wrapper = wrap (processor);
        const auto chunk = withName (headerAndState (2.0f, 2.0f, 0.0f), c.name);

        wrapper->setStateInformation (chunk.data(), static_cast<int> (chunk.size()));

        EXPECT_EQ (valuesOf (*processor), (std::vector<float> { 2.0f, 2.0f, 0.0f })) << c.what;
        EXPECT_EQ (processor->getCurrentPresetName(), c.repaired) << c.what;
        EXPECT_EQ (chunkOf (*wrapper), withName (headerAndState (2.0f, 2.0f, 0.0f), c.repaired.toStdString()))
            << c.what << ": the repaired name is what the host gets back";
    }
}

TEST_F (ProcessorWrapperTest, ADamagedChunkChangesNothing)
{
    const auto good = withName (headerAndState (2.0f, 2.0f, 0.0f), "New");

    struct Case
    {
        std::string what;
        Bytes chunk;
    };

    std::vector<Case> cases;
    // A cut inside the state, or after a whole tag; a cut inside the tag is no tag.
    for (std::size_t length = 0; length < good.size(); ++length)
        if (length < stateEnd || length >= stateEnd + 8)
            cases.push_back ({ "cut after " + std::to_string (length) + " bytes", Bytes (good.begin(), good.begin() + (std::ptrdiff_t) length) });

    auto patched = [&] (std::size_t offset, auto value) {
        auto bytes = good;
        std::memcpy (bytes.data() + offset, &value, sizeof (value));
        return bytes;
    };

    cases.push_back ({ "wrong magic", patched (0, std::int32_t { 0x52494d4e }) });
    cases.push_back ({ "another product", patched (4, std::int32_t { 0x41424344 }) });
    cases.push_back ({ "negative parameter count", patched (12, std::int32_t { -1 }) });
    cases.push_back ({ "parameter count beyond the chunk", patched (12, std::int32_t { 1000000 }) });
    cases.push_back ({ "negative name length", patched (stateEnd + 8, std::int32_t { -1 }) });
    cases.push_back ({ "name length one beyond the chunk", patched (stateEnd + 8, std::int32_t { 4 }) });
    cases.push_back ({ "huge name length", patched (stateEnd + 8, std::int32_t { 0x7fffffff }) });

    for (const auto& c : cases)
    {
        const auto processor = std::make_shared<ManagedProcessor>();
        const auto wrapper = wrap (processor);
        processor->setParameterValue (0, -5.0f, nullptr, false);
        processor->setCurrentPresetName ("Mine");
        RecordingListener listener;
        processor->audio::BaseAudioProcessor::addListener (&listener);

        EXPECT_FALSE (restore (*wrapper, c.chunk)) << c.what;
        wrapper->setStateInformation (c.chunk.data(), static_cast<int> (c.chunk.size()));

        EXPECT_EQ (valuesOf (*processor), (std::vector<float> { -5.0f, 1.0f, 1.0f })) << c.what;
        EXPECT_EQ (processor->getCurrentPresetName(), "Mine") << c.what;
        EXPECT_TRUE (listener.events.empty()) << c.what;
        processor->audio::BaseAudioProcessor::removeListener (&listener);
    }
}

TEST_F (ProcessorWrapperTest, IgnoresStateCallsWithoutData)
{
    const auto processor = std::make_shared<ManagedProcessor>();
    const auto wrapper = wrap (processor);
    const auto chunk = withName (headerAndState (2.0f, 2.0f, 0.0f), "New");

    wrapper->setStateInformation (nullptr, 57);
    wrapper->setStateInformation (chunk.data(), 0);
    wrapper->setStateInformation (chunk.data(), -12);
    wrapper->setCurrentProgramStateInformation (chunk.data(), -2147483647 - 1);

    EXPECT_EQ (valuesOf (*processor), (std::vector<float> { 0.0f, 1.0f, 1.0f }));
    EXPECT_EQ (processor->getCurrentPresetName(), "Reset");
}

//==============================================================================
// Programs

class ProcessorWrapperProgramTest : public ProcessorWrapperTest
{
protected:
    void SetUp() override
    {
        folders.write ("user/Rimo Digital/Test Processor/Presets/Alpha.xml", presetWithGain (6.0f));
        folders.write ("user/Rimo Digital/Test Processor/Presets/Beta.xml", presetWithGain (-3.0f));
        processor = std::make_shared<ManagedProcessor>();
        wrapper = wrap (processor);
        wrapper->setMillisecondCounter ([this] { return now; });
    }

    std::uint32_t now = 100000;
    std::shared_ptr<ManagedProcessor> processor;
    std::unique_ptr<ProcessorWrapper> wrapper;
};

TEST_F (ProcessorWrapperProgramTest, ListsThePresetsAsPrograms)
{
    ASSERT_EQ (wrapper->getNumPrograms(), 3);
    EXPECT_EQ (wrapper->getProgramName (0), "Reset");
    EXPECT_EQ (wrapper->getProgramName (1), "Alpha");
    EXPECT_EQ (wrapper->getProgramName (2), "Beta");
    EXPECT_EQ (wrapper->getProgramName (3), "");
    EXPECT_EQ (wrapper->getProgramName (-1), "");

    wrapper->setCurrentProgram (1);
    EXPECT_EQ (wrapper->getCurrentProgram(), 1);
    EXPECT_EQ (processor->getParameterValue (0), 6.0f);
    EXPECT_EQ (processor->getCurrentPresetName(), "Alpha");

    for (const int outside : { -1, 3, 1000 })
    {
        wrapper->setCurrentProgram (outside);
        EXPECT_EQ (wrapper->getCurrentProgram(), 1) << outside;
        EXPECT_EQ (processor->getParameterValue (0), 6.0f) << outside;
    }
}

TEST_F (ProcessorWrapperProgramTest, RenamesProgramsInMemory)
{
    wrapper->setCurrentProgram (1);
    wrapper->changeProgramName (1, "Loud");
    EXPECT_EQ (wrapper->getProgramName (1), "Loud");
    EXPECT_EQ (processor->getCurrentPresetName(), "Loud");

    wrapper->changeProgramName (2, "Soft");
    EXPECT_EQ (wrapper->getProgramName (2), "Soft");
    EXPECT_EQ (processor->getCurrentPresetName(), "Loud");

    wrapper->changeProgramName (7, "Nowhere");
    EXPECT_TRUE (folders.user().getChildFile ("Rimo Digital/Test Processor/Presets/Alpha.xml").existsAsFile());
}

TEST_F (ProcessorWrapperTest, AFifoInThePresetFolderIsNoProgramAndNothingWaitsOnIt)
{
    const juce::String presets = "user/Rimo Digital/Test Processor/Presets/";
    folders.write (presets + "Alpha.xml", presetWithGain (6.0f));
    const auto fifo = folders.root.makeFifo (presets + "p.xml");

    const auto startAndLoadEveryProgram = [] {
        const auto processor = std::make_shared<ManagedProcessor>();
        const auto wrapper = wrap (processor);
        wrapper->setMillisecondCounter ([] { return 100000u; });

        ASSERT_EQ (wrapper->getNumPrograms(), 2);
        EXPECT_EQ (wrapper->getProgramName (1), "Alpha");

        for (int index = wrapper->getNumPrograms() - 1; index >= 0; --index)
            wrapper->setCurrentProgram (index);
    };

    EXPECT_TRUE (test::finishesWithin (test::watchdogLimit, startAndLoadEveryProgram, [&] { folders.root.releaseFifo (fifo); }))
        << "the FIFO was waited on";
}

TEST_F (ProcessorWrapperTest, ReadsVst2ProgramNamesAsUtf8)
{
    auto byteCharacters = [] (const std::string& bytes) {
        juce::String text;
        for (const auto byte : bytes)
            text += static_cast<juce::juce_wchar> (static_cast<unsigned char> (byte));
        return text;
    };

    const struct
    {
        const char* what;
        juce::AudioProcessor::WrapperType wrapperType;
        juce::String given, stored;
    } cases[] = {
        { "UTF-8 bytes from a VST 2.4 host", juce::AudioProcessor::wrapperType_VST, byteCharacters ("Mastering \xc3\xbc"),
          juce::String::fromUTF8 ("Mastering \xc3\xbc") },
        { "Latin-1 bytes stay as they are", juce::AudioProcessor::wrapperType_VST, byteCharacters ("Caf\xe9"), byteCharacters ("Caf\xe9") },
        { "an overlong form is no UTF-8", juce::AudioProcessor::wrapperType_VST, byteCharacters ("\xc0\xaf"), byteCharacters ("\xc0\xaf") },
        { "an encoded surrogate is no UTF-8", juce::AudioProcessor::wrapperType_VST, byteCharacters ("\xed\xa0\x80"),
          byteCharacters ("\xed\xa0\x80") },
        { "plain text", juce::AudioProcessor::wrapperType_VST, "Loud", "Loud" },
        { "other formats pass text on unchanged", juce::AudioProcessor::wrapperType_VST3, byteCharacters ("\xc3\xbc"),
          byteCharacters ("\xc3\xbc") },
    };

    for (const auto& c : cases)
    {
        const auto processor = std::make_shared<ManagedProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.wrapperType);
        const auto wrapper = wrap (processor);
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        wrapper->changeProgramName (0, c.given);
        EXPECT_EQ (processor->getCurrentPresetName(), c.stored) << c.what;
    }
}

TEST_F (ProcessorWrapperProgramTest, IgnoresProgramChangesForTwoHundredMillisecondsAfterAStateRestore)
{
    const auto chunk = withName (headerAndState (1.0f, 1.0f, 1.0f), "Restored");

    const struct
    {
        std::uint32_t restoredAt, changedAt;
        bool loads;
    } cases[] = {
        { 100000, 100000, false },
        { 100000, 100100, false },
        { 100000, 100199, false },
        { 100000, 100200, true },
        { 100000, 100300, true },
        { 0xffffff00u, 0x00000010u, true }, // 272 ms later, across the wrap
        { 0xffffff00u, 0xffffff50u, false },
    };

    for (const auto& c : cases)
    {
        now = c.restoredAt;
        wrapper->setStateInformation (chunk.data(), static_cast<int> (chunk.size()));
        now = c.changedAt;
        wrapper->setCurrentProgram (2);
        EXPECT_EQ (processor->getParameterValue (0), c.loads ? -3.0f : 1.0f) << c.restoredAt << " then " << c.changedAt;
    }

    now = 500000;
    wrapper->setStateInformation (nullptr, 0);
    now = 500050;
    wrapper->setCurrentProgram (1);
    EXPECT_EQ (processor->getParameterValue (0), 1.0f) << "a rejected restore holds program changes off too";
}

//==============================================================================
// Settings file and language

TEST_F (ProcessorWrapperTest, StoresTheLanguageAndTheProcessorSettingsUnderTheirKeys)
{
    const ProcessorWrapper::PersistentProperties list { { "Meter-Mode", 100 }, { "Caption", 101 } };
    {
        const auto processor = std::make_shared<ManagedProcessor> (list);
        processor->setProperty (100, std::int32_t { 3 }, false);
        processor->setProperty (101, Variant (std::string ("Big")), false);
        const auto wrapper = wrap (processor);
        getGlobalProperties().setProperty (globalProperty::uiLanguage, localization::Language::German);
    }

    const auto file = folders.settingsFile();
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (storedValue (file, "UI-Language"), "de");
    EXPECT_EQ (storedValue (file, "Test-Processor-Processor-Settings"),
               "<PROCESSOR-SETTINGS><Meter-Mode val=\"3\"/><Caption val=\"Big\"/></PROCESSOR-SETTINGS>");

    getGlobalProperties().setProperty (globalProperty::uiLanguage, localization::Language::English);
    const auto processor = std::make_shared<ManagedProcessor> (list);
    processor->setProperty (100, std::int32_t { 0 }, false);
    processor->setProperty (101, Variant (std::string()), false);
    PropertyLog log;
    processor->audio::BaseAudioProcessor::addListener (&log);
    const auto wrapper = wrap (processor);

    EXPECT_EQ (processor->getProperty<std::int32_t> (100), 3);
    EXPECT_EQ (processor->getProperty<std::string> (101), "Big");
    EXPECT_EQ (log.lines, (std::vector<std::string> { "6 Kelvora", "100 3", "101 Big" }));
    EXPECT_EQ (localization::getCurrentLanguage(), localization::Language::German) << "the stored language wins";
    processor->PropertyContainer::removeListener (&log);
}

TEST_F (ProcessorWrapperTest, AProcessorWithoutPersistentPropertiesWritesOnlyTheLanguage)
{
    wrap (std::make_shared<ManagedProcessor>()).reset();
    EXPECT_EQ (storedValue (folders.settingsFile(), "UI-Language"), "en");
    EXPECT_EQ (storedValue (folders.settingsFile(), "Test-Processor-Processor-Settings"), "<none>");
}

TEST_F (ProcessorWrapperTest, NamesTheSettingsFileAfterTheSuite)
{
    const std::pair<const char*, const char*> cases[] = {
        { "Kelvora", "Kelvora.prop" },
        { "Kelvora:", "Kelvora1.prop" },
        { "Kel vora: Two", "KelvoraTwo.prop" },
    };

    for (const auto& [suite, fileName] : cases)
    {
        wrap (std::make_shared<TestProcessor>(), suite).reset();
        EXPECT_TRUE (folders.user().getChildFile ("Rimo Digital").getChildFile (fileName).existsAsFile()) << suite;
    }
}

TEST_F (ProcessorWrapperTest, SkipsDamagedStoredValuesOneByOne)
{
    const ProcessorWrapper::PersistentProperties list { { "Meter-Mode", 100 }, { "Caption", 101 } };

    const struct
    {
        const char* what;
        juce::String file;
        std::int32_t meterMode;
        std::string caption;
    } cases[] = {
        { "not XML", "\x01\x02garbage<<", 7, "old" },
        { "another root", "<OTHER><VALUE name=\"UI-Language\" val=\"fr\"/></OTHER>", 7, "old" },
        { "one bad value",
          "<PROPERTIES><VALUE name=\"Test-Processor-Processor-Settings\"><PROCESSOR-SETTINGS>"
          "<Meter-Mode val=\"loud\"/><Unknown val=\"1\"/><Caption val=\"New\"/></PROCESSOR-SETTINGS></VALUE></PROPERTIES>",
          7, "New" },
        { "damaged element text",
          "<PROPERTIES><VALUE name=\"Test-Processor-Processor-Settings\" val=\"&lt;PROCESSOR-SETTINGS&gt;&lt;Cap\"/></PROPERTIES>",
          7, "old" },
        { "value without val",
          "<PROPERTIES><VALUE name=\"Test-Processor-Processor-Settings\"><PROCESSOR-SETTINGS><Caption/><Meter-Mode val=\"2\"/>"
          "</PROCESSOR-SETTINGS></VALUE></PROPERTIES>",
          2, "" },
        { "path in the language", "<PROPERTIES><VALUE name=\"UI-Language\" val=\"../../../etc/x\"/></PROPERTIES>", 7, "old" },
    };

    for (const auto& c : cases)
    {
        folders.settingsFile().getParentDirectory().createDirectory();
        folders.settingsFile().replaceWithText (c.file);

        const auto processor = std::make_shared<ManagedProcessor> (list);
        processor->setProperty (100, std::int32_t { 7 }, false);
        processor->setProperty (101, Variant (std::string ("old")), false);
        const auto wrapper = wrap (processor);

        EXPECT_EQ (processor->getProperty<std::int32_t> (100), c.meterMode) << c.what;
        EXPECT_EQ (processor->getProperty<std::string> (101), c.caption) << c.what;
        EXPECT_EQ (localization::getCurrentLanguage(), localization::Language::English) << c.what;
    }
}

// Other products of the suite share the file: one that cannot be read is theirs
// as much as ours, so the instance starts with defaults and leaves it alone.
TEST_F (ProcessorWrapperTest, LeavesAnUnreadableSettingsFileAsItWas)
{
    const ProcessorWrapper::PersistentProperties list { { "Meter-Mode", 100 } };
    const auto stored = [] (const juce::String& inside) {
        return "<VALUE name=\"UI-Language\" val=\"fr\"/><VALUE name=\"Test-Processor-Processor-Settings\">"
               "<PROCESSOR-SETTINGS><Meter-Mode val=\"2\"/></PROCESSOR-SETTINGS></VALUE>" + inside;
    };

    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        { "nested 100,000 deep", "<PROPERTIES>" + stored (juce::String::repeatedString ("<a>", 100000)).toStdString() },
        { "a damaged root tag", "<PROPERTIE S>" + stored ("</PROPERTIES>").toStdString() },
        { "a zero byte before the root", std::string (1, '\0') + "<PROPERTIES>" + stored ("</PROPERTIES>").toStdString() },
        { "over the size bound", "<PROPERTIES>" + stored ("<VALUE name=\"x\" val=\"" + juce::String::repeatedString ("x", (int) SettingsFile::maxFileBytes) + "\"/></PROPERTIES>").toStdString() },
    };

    for (const auto& c : cases)
    {
        const auto file = folders.settingsFile();
        file.getParentDirectory().createDirectory();
        file.replaceWithData (c.bytes.data(), c.bytes.size());
        {
            const auto processor = std::make_shared<ManagedProcessor> (list);
            processor->setProperty (100, std::int32_t { 7 }, false);
            const auto wrapper = wrap (processor);
            EXPECT_EQ (processor->getProperty<std::int32_t> (100), 7) << c.what;
            EXPECT_EQ (localization::getCurrentLanguage(), localization::Language::English) << c.what;
            getGlobalProperties().setProperty (globalProperty::uiLanguage, localization::Language::German);
        }

        juce::MemoryBlock after;
        file.loadFileAsData (after);
        EXPECT_TRUE (after == juce::MemoryBlock (c.bytes.data(), c.bytes.size())) << c.what;
        getGlobalProperties().setProperty (globalProperty::uiLanguage, localization::Language::English);
    }
}

TEST_F (ProcessorWrapperTest, KeepsTheSettingsOfOtherProductsInTheFile)
{
    folders.write ("user/Rimo Digital/Kelvora.prop",
                   "<PROPERTIES><VALUE name=\"Other-Settings\"><UI-SETTINGS><Width val=\"900\"/></UI-SETTINGS></VALUE>"
                   "<VALUE name=\"Other-Mode\" val=\"loud\"/></PROPERTIES>");
    wrap (std::make_shared<TestProcessor>()).reset();

    EXPECT_EQ (storedValue (folders.settingsFile(), "Other-Settings"), "<UI-SETTINGS><Width val=\"900\"/></UI-SETTINGS>");
    EXPECT_EQ (storedValue (folders.settingsFile(), "Other-Mode"), "loud");
    EXPECT_EQ (storedValue (folders.settingsFile(), "UI-Language"), "en");
}

TEST_F (ProcessorWrapperTest, ChoosesTheLanguageFromTheSettingsOrTheSystem)
{
    const struct
    {
        const char* stored;
        const char* system;
        localization::Language language;
    } cases[] = {
        { nullptr, "fr", localization::Language::French },
        { nullptr, "zh-hant", localization::Language::TraditionalChinese },
        { "fr", "de", localization::Language::French },
        { "jp", "en", localization::Language::Japanese },
        { "", "de", localization::Language::German },
    };

    for (const auto& c : cases)
    {
        folders.settingsFile().deleteFile();
        if (c.stored != nullptr)
            folders.write ("user/Rimo Digital/Kelvora.prop",
                           "<PROPERTIES><VALUE name=\"UI-Language\" val=\"" + juce::String (c.stored) + "\"/></PROPERTIES>");

        const std::string system = c.system;
        platform::setSystemLanguageProvider ([system] { return system; });
        wrap (std::make_shared<TestProcessor>());
        EXPECT_EQ (localization::getCurrentLanguage(), c.language) << (c.stored != nullptr ? c.stored : "(none)") << " / " << c.system;
    }
}

TEST_F (ProcessorWrapperTest, FindsTheTranslationFileUnderTheProcessorTheSuiteOrTheEditor)
{
    auto translation = [] (const char* text) {
        return juce::String ("language: French\ncountries: fr\n\n\"Hello\" = \"") + text + "\"\n";
    };

    const struct
    {
        const char* what;
        std::vector<const char*> files;
        const char* hello;
    } cases[] = {
        { "all three", { "Test Processor", "Kelvora", "Sonfield" }, "from Test Processor" },
        { "suite and editor", { "Kelvora", "Sonfield" }, "from Kelvora" },
        { "editor only", { "Sonfield" }, "from Sonfield" },
        { "none", {}, "Hello" },
    };

    platform::setSystemLanguageProvider ([] { return std::string ("fr"); });

    for (const auto& c : cases)
    {
        folders.common().deleteRecursively();
        for (const auto* name : c.files)
        {
            const auto file = ProcessorWrapper::getTranslationFile (name, "fr");
            file.getParentDirectory().createDirectory();
            file.replaceWithText (translation ((juce::String ("from ") + name).toRawUTF8()));
        }

        const auto wrapper = wrap (std::make_shared<TestProcessor>());
        EXPECT_EQ (localization::translate ("Hello"), c.hello) << c.what;
        EXPECT_EQ (localization::translate ("Goodbye"), "Goodbye") << c.what;
    }

    // A FIFO under the processor's name is no translation: the suite's file stands in.
    folders.common().deleteRecursively();
    const auto fifo = ProcessorWrapper::getTranslationFile ("Test Processor", "fr");
    const auto suite = ProcessorWrapper::getTranslationFile ("Kelvora", "fr");
    suite.getParentDirectory().createDirectory();
    suite.replaceWithText (translation ("from Kelvora"));
    fifo.getParentDirectory().createDirectory();
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    wrap (std::make_shared<TestProcessor>()).reset();
    EXPECT_EQ (localization::translate ("Hello"), "from Kelvora");
    fifo.deleteFile();

    const auto oversized = ProcessorWrapper::getTranslationFile ("Test Processor", "fr");
    oversized.getParentDirectory().createDirectory();
    oversized.replaceWithText (juce::String::repeatedString (" ", (int) ProcessorWrapper::maxTranslationFileBytes)
                               + translation ("from a huge file"));
    ASSERT_GT (oversized.getSize(), ProcessorWrapper::maxTranslationFileBytes);
    wrap (std::make_shared<TestProcessor>()).reset();
    EXPECT_EQ (localization::translate ("Hello"), "Hello") << "an oversized file is refused";

    EXPECT_EQ (ProcessorWrapper::getTranslationFile ("Brink", "de"),
               folders.common().getChildFile ("Rimo Digital/Brink/Localization/Brink_de.loc"));
    EXPECT_EQ (ProcessorWrapper::getTranslationFile ("Sound: Lab", "de"),
               folders.common().getChildFile ("Rimo Digital/Sound  Lab/Localization/SoundLab_de.loc"));
}

TEST_F (ProcessorWrapperTest, ReadsTranslationsWithInvalidUtf8Repaired)
{
    platform::setSystemLanguageProvider ([] { return std::string ("fr"); });
    const auto file = ProcessorWrapper::getTranslationFile ("Test Processor", "fr");
    const auto r = juce::String::charToString (0xfffd);

    const struct
    {
        const char* what;
        std::string translation;
        juce::String shown;
    } cases[] = {
        { "a stray byte", "Gr\x80ss", "Gr" + r + "ss" },
        { "a long text after a bad byte", "\xc3" + std::string (1000, 'B'), r + juce::String::repeatedString ("B", 1000) },
    };

    for (const auto& c : cases)
    {
        folders.root.writeBytes (file.getRelativePathFrom (folders.root.get()),
                                 "language: French\ncountries: fr\n\n\"Hello\" = \"" + c.translation + "\"\n");
        wrap (std::make_shared<TestProcessor>()).reset();
        EXPECT_EQ (localization::translate ("Hello"), c.shown.toStdString()) << c.what;
    }
}

TEST_F (ProcessorWrapperTest, RefusesTranslationFilesThatAreNoRegularFilesAtOnce)
{
    platform::setSystemLanguageProvider ([] { return std::string ("fr"); });
    const auto file = ProcessorWrapper::getTranslationFile ("Test Processor", "fr");
    const auto relativePath = file.getRelativePathFrom (folders.root.get());

    const struct
    {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        { "a FIFO", [&] { folders.root.makeFifo (relativePath); } },
        { "a link to /dev/zero", [&] { folders.root.makeLink (relativePath, "/dev/zero"); } },
    };

    for (const auto& c : cases)
    {
        file.deleteFile();
        c.make();

        EXPECT_TRUE (test::finishesWithin (test::watchdogLimit, [] { wrap (std::make_shared<TestProcessor>()).reset(); },
                                           [&] { folders.root.releaseFifo (file); }))
            << c.what << " was waited on";
        EXPECT_EQ (localization::translate ("Hello"), "Hello") << c.what;
    }
}

TEST_F (ProcessorWrapperTest, StoresTheLanguageCodeUntranslated)
{
    platform::setSystemLanguageProvider ([] { return std::string ("de"); });
    const auto file = ProcessorWrapper::getTranslationFile ("Test Processor", "de");
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("language: German\n\n\"de\" = \"Deutsch\"\n\"en\" = \"Englisch\"\n");

    wrap (std::make_shared<TestProcessor>()).reset();

    EXPECT_EQ (localization::getCurrentLanguageCode(), "Deutsch") << "the code is translated for display";
    EXPECT_EQ (storedValue (folders.settingsFile(), "UI-Language"), "de");
}

//==============================================================================
// The product as the creation function builds it

TEST_F (ProcessorWrapperTest, TheCreationFunctionBuildsTheProduct)
{
    const std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    ASSERT_NE (dynamic_cast<ProcessorWrapper*> (plugin.get()), nullptr);
    EXPECT_EQ (plugin->getName(), "Rimo Digital Brink");
    EXPECT_EQ (plugin->getParameters().size(), 9);
    EXPECT_EQ (plugin->getNumPrograms(), 1);
    EXPECT_EQ (plugin->getProgramName (0), "Reset");

    for (const bool isInput : { true, false })
    {
        ASSERT_EQ (plugin->getBusCount (isInput), 1);
        EXPECT_EQ (plugin->getBus (isInput, 0)->getName(), isInput ? "Input" : "Output");
        EXPECT_EQ (plugin->getBus (isInput, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    }
}

TEST_F (ProcessorWrapperTest, WritesTheProductChunkByteForByte)
{
    const std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    juce::MemoryBlock block;
    plugin->getStateInformation (block);

    Bytes expected;
    append (expected, std::int32_t { 0x52494d4f });
    append (expected, std::int32_t { 0x42524e4b });
    append (expected, std::int32_t { 65595 });
    append (expected, std::int32_t { 9 });
    const float defaults[] = { 0.0f, -1.0f, 2.0f, 1000.0f, 7.5f, 50.0f, 100.0f, 4.0f, 1.0f };
    for (std::int32_t index = 0; index < 9; ++index)
    {
        append (expected, index);
        append (expected, defaults[index]);
    }
    expected = withName (expected, "Reset");

    ASSERT_EQ (expected.size(), 105u);
    const auto* data = static_cast<const std::uint8_t*> (block.getData());
    EXPECT_EQ (Bytes (data, data + block.getSize()), expected);
}

} // namespace rimo
