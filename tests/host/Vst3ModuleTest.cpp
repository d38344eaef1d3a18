#include <juce_audio_processors/juce_audio_processors.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include "tests/host/MissingInput.h"
#include "tests/host/TypedOutputLevelTexts.h"
#include "tests/host/Vst3Module.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace rimo
{
namespace
{
    struct ClassIdentity
    {
        std::string category;
        std::string lastEightIdBytes;
    };

    // The classes the module's factory lists, read straight from its entry points
    // as a VST3 host without JUCE would.
    std::vector<ClassIdentity> factoryClasses (const char* binaryPath)
    {
        using ModuleEntry = bool (*) (void*);
        using ModuleExit = bool (*)();
        using GetPluginFactory = Steinberg::IPluginFactory*(PLUGIN_API*) ();

        std::vector<ClassIdentity> classes;
        void* module = dlopen (binaryPath, RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
            return classes;

        const auto entry = reinterpret_cast<ModuleEntry> (dlsym (module, "ModuleEntry"));
        const auto exit = reinterpret_cast<ModuleExit> (dlsym (module, "ModuleExit"));
        const auto getFactory = reinterpret_cast<GetPluginFactory> (dlsym (module, "GetPluginFactory"));
        if (entry != nullptr && exit != nullptr && getFactory != nullptr && entry (module))
        {
            if (auto* factory = getFactory())
            {
                for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
                {
                    Steinberg::PClassInfo info;
                    if (factory->getClassInfo (i, &info) == Steinberg::kResultOk)
                        classes.push_back ({ info.category, std::string (info.cid + 8, info.cid + 16) });
                }
                factory->release();
            }
            exit();
        }
        dlclose (module);
        return classes;
    }

    // JUCE's VST3 host keeps the plug-in's component state base64-encoded in an XML
    // block; these reach that state directly. The host hands the component state to
    // the component and to the controller, and a controller state to the controller.
    juce::MemoryBlock hostStateWithComponentState (const juce::MemoryBlock& componentState,
                                                   const juce::MemoryBlock* controllerState = nullptr)
    {
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
        if (controllerState != nullptr)
            state.createNewChildElement ("IEditController")->addTextElement (controllerState->toBase64Encoding());
        juce::MemoryBlock hostState;
        juce::AudioProcessor::copyXmlToBinary (state, hostState);
        return hostState;
    }

    juce::MemoryBlock componentStateOf (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock hostState;
        plugin.getStateInformation (hostState);
        juce::MemoryBlock componentState;
        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (const auto* component = xml->getChildByName ("IComponent"))
                componentState.fromBase64Encoding (component->getAllSubText());
        return componentState;
    }
} // namespace

TEST_F (Vst3ModuleTest, DescribesItselfToTheHost)
{
    const auto types = findTypes();
    ASSERT_EQ (types.size(), 1) << BRINK_VST3_BUNDLE;
    const auto& type = *types[0];
    EXPECT_EQ (type.name, "Rimo Digital Brink");
    EXPECT_EQ (type.manufacturerName, "Rimo Digital");
    EXPECT_EQ (type.category, "Fx|Dynamics");
    EXPECT_EQ (type.version, "1.0.59");
    EXPECT_EQ (type.pluginFormatName, "VST3");
    EXPECT_FALSE (type.isInstrument);
    EXPECT_EQ (type.numInputChannels, 2);
    EXPECT_EQ (type.numOutputChannels, 2);
}

TEST_F (Vst3ModuleTest, ClassIdentifiersEndInTheManufacturerAndPluginCodes)
{
    const auto classes = factoryClasses (BRINK_VST3_BINARY);
    ASSERT_EQ (classes.size(), 2u);
    for (const auto& c : classes)
        EXPECT_EQ (c.lastEightIdBytes, "RIMOBRNK") << c.category;
    EXPECT_EQ (classes[0].category, "Audio Module Class");
    EXPECT_EQ (classes[1].category, "Component Controller Class");
}

TEST_F (Vst3ModuleTest, OffersOneStereoInputBusAndOneStereoOutputBus)
{
    const auto plugin = createInstance();
    ASSERT_NE (plugin, nullptr);
    for (const bool isInput : { true, false })
    {
        ASSERT_EQ (plugin->getBusCount (isInput), 1) << isInput;
        const auto* bus = plugin->getBus (isInput, 0);
        EXPECT_EQ (bus->getName(), isInput ? "Input" : "Output");
        EXPECT_EQ (bus->getCurrentLayout(), juce::AudioChannelSet::stereo());
        EXPECT_TRUE (bus->isEnabled());
    }
}

TEST_F (Vst3ModuleTest, StateIsTheChunkUnwrappedAndComesBackInASecondInstance)
{
    const auto first = createInstance();
    const auto second = createInstance();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    const auto stored = componentStateOf (*first);
    ASSERT_GE (stored.getSize(), 12u);
    EXPECT_EQ (std::string (static_cast<const char*> (stored.getData()), 8), "OMIRKNRB")
        << "the chunk leads the component state, with no VST 2 header before it";

    juce::MemoryBlock hostState;
    first->getStateInformation (hostState);
    second->setStateInformation (hostState.getData(), (int) hostState.getSize());
    EXPECT_EQ (componentStateOf (*second), stored);
}

TEST_F (Vst3ModuleTest, ForeignAndCutStatesChangeNothingAndNeverCrash)
{
    const auto plugin = createInstance();
    ASSERT_NE (plugin, nullptr);
    const auto original = componentStateOf (*plugin);

    std::mt19937 random (7);
    std::vector<juce::MemoryBlock> states;
    for (int i = 0; i < 40; ++i)
    {
        juce::MemoryBlock bytes ((size_t) std::uniform_int_distribution<int> (1, 400) (random));
        for (size_t b = 0; b < bytes.getSize(); ++b)
            bytes[b] = (char) random();
        if (i % 2 == 0 && bytes.getSize() >= 8)
            bytes.copyFrom ("OMIRKNRB", 0, 8); // past the header check
        states.push_back (bytes);
    }
    // Cut before JUCE's own trailer, so it passes the bytes on to the plug-in.
    for (size_t length = 0; length < original.getSize(); length += 3)
        states.emplace_back (original.getData(), length);

    for (const auto& state : states)
    {
        const auto hostState = hostStateWithComponentState (state);
        plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());
    }

    EXPECT_EQ (componentStateOf (*plugin), original);
}

namespace
{
    // A component state the module wrote before JUCE's private-data section was
    // bound-checked: every parameter away from its default, the preset name "Reset",
    // then JUCE's section (a zero, the data with the host's bypass on, its size, the
    // marker).
    // clang-format off
    const unsigned char stateBeforeTheBoundCheck[] = {
        0x4f, 0x4d, 0x49, 0x52, 0x4b, 0x4e, 0x52, 0x42, 0x3b, 0x00, 0x01, 0x00, 0x09, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x41, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xc1,
        0x02, 0x00, 0x00, 0x00, 0x52, 0x80, 0xbb, 0x43, 0x03, 0x00, 0x00, 0x00, 0x00, 0x78, 0x1c, 0x44,
        0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x70, 0x41, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0xf0, 0x41,
        0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0xb4, 0x42, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40,
        0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3f, 0x47, 0x43, 0x09, 0x4a, 0xaf, 0x04, 0x87,
        0x05, 0x00, 0x00, 0x00, 0x52, 0x65, 0x73, 0x65, 0x74, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x4a, 0x55, 0x43, 0x45, 0x50, 0x72, 0x69, 0x76, 0x61, 0x74, 0x65, 0x44, 0x61, 0x74, 0x61,
        0x00, 0x01, 0x01, 0x42, 0x79, 0x70, 0x61, 0x73, 0x73, 0x00, 0x01, 0x01, 0x02, 0x00, 0x1d, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x4a, 0x55, 0x43, 0x45, 0x50, 0x72, 0x69, 0x76, 0x61, 0x74,
        0x65, 0x44, 0x61, 0x74, 0x61,
    };
    // clang-format on

    const juce::MemoryBlock writtenState (stateBeforeTheBoundCheck, sizeof (stateBeforeTheBoundCheck));

    // The written state's chunk up to its preset name's length: header, parameters
    // and the name's tag.
    constexpr std::size_t nameLengthOffset = 96;

    juce::MemoryBlock chunkNamed (const std::string& name)
    {
        juce::MemoryBlock chunk (stateBeforeTheBoundCheck, nameLengthOffset);
        const auto length = (std::int32_t) name.size();
        chunk.append (&length, 4); // little-endian on every host we build for
        chunk.append (name.data(), name.size());
        return chunk;
    }

    // JUCE's section ends in the 8-byte size of its data and the 15-byte marker.
    constexpr std::size_t privateDataMarkerBytes = 15;
    constexpr std::size_t privateDataSizeFromEnd = privateDataMarkerBytes + 8;
    constexpr char privateDataMarker[] = "JUCEPrivateData";

    juce::MemoryBlock withPrivateDataSize (const juce::MemoryBlock& state, std::uint64_t size)
    {
        auto damaged = state;
        damaged.copyFrom (&size, (int) (state.getSize() - privateDataSizeFromEnd), 8); // little-endian, as JUCE writes it
        return damaged;
    }

    juce::MemoryBlock withBitsFlipped (const juce::MemoryBlock& state, std::size_t firstByte, std::mt19937& random)
    {
        auto damaged = state;
        std::uniform_int_distribution<std::size_t> byte (firstByte, state.getSize() - 1);
        for (int flip = 0; flip < 8; ++flip)
            damaged[byte (random)] ^= (char) (1 << (random() % 8));
        return damaged;
    }

    // Random bytes; every other state ends in JUCE's marker after a random size.
    juce::MemoryBlock randomBytes (std::size_t maximumLength, bool endsInMarker, std::mt19937& random)
    {
        juce::MemoryBlock bytes (std::uniform_int_distribution<std::size_t> (1, maximumLength) (random));
        for (std::size_t b = 0; b < bytes.getSize(); ++b)
            bytes[b] = (char) random();
        if (endsInMarker)
        {
            const std::uint64_t size = ((std::uint64_t) random() << 32) | random();
            bytes.append (&size, 8);
            bytes.append (privateDataMarker, privateDataMarkerBytes);
        }
        return bytes;
    }

    // States a damaged host project gives back: cut at every length, JUCE's size field
    // set to the values that break it, eight bit flips on the last 32 bytes or
    // anywhere, random bytes.
    std::vector<juce::MemoryBlock> damagedStates (const juce::MemoryBlock& intact, std::size_t count)
    {
        std::vector<juce::MemoryBlock> states;
        for (std::size_t length = 0; length < intact.getSize(); ++length)
            states.emplace_back (intact.getData(), length);

        const std::uint64_t length = intact.getSize();
        const auto overhead = privateDataSizeFromEnd + 8;
        for (const std::uint64_t size : { (std::uint64_t) 0, length, length - overhead, length - overhead + 1,
                                          (std::uint64_t) 1 << 31, ((std::uint64_t) 1 << 32) + 29,
                                          (std::uint64_t) 1 << 63, ~(std::uint64_t) 0 })
            states.push_back (withPrivateDataSize (intact, size));

        std::mt19937 random (24);
        for (std::size_t kind = 0; states.size() < count; kind = (kind + 1) % 4)
        {
            if (kind == 0)
                states.push_back (withBitsFlipped (intact, intact.getSize() - 32, random));
            else if (kind == 1)
                states.push_back (withBitsFlipped (intact, 0, random));
            else
                states.push_back (randomBytes (2 * intact.getSize(), kind == 3, random));
        }
        return states;
    }
} // namespace

TEST_F (Vst3ModuleTest, LoadsAStateWrittenBeforeTheBoundCheckUnchanged)
{
    // The written state, of a bypassed instance, and the same state of one not
    // bypassed: JUCE's data then holds false (3) in place of true (2) in its
    // second-to-last byte.
    auto playingState = writtenState;
    playingState[writtenState.getSize() - privateDataSizeFromEnd - 2] = 3;

    for (const auto& [state, bypassed] : { std::pair (writtenState, true), std::pair (playingState, false) })
    {
        const auto plugin = createInstance();
        ASSERT_NE (plugin, nullptr);
        ASSERT_NE (componentStateOf (*plugin), state);

        const auto hostState = hostStateWithComponentState (state);
        plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());
        pumpMessages();

        EXPECT_EQ (componentStateOf (*plugin), state) << "bypassed " << bypassed;
        EXPECT_EQ (plugin->getParameters()[0]->getText (plugin->getParameters()[0]->getValue(), 100), "8.00 dB");
        ASSERT_NE (plugin->getBypassParameter(), nullptr);
        EXPECT_EQ (plugin->getBypassParameter()->getValue(), bypassed ? 1.0f : 0.0f);
    }
}

TEST_F (Vst3ModuleTest, TakesAStateWhoseNameIsNoUtf8AndGivesTheNameBackRepaired)
{
    const auto plugin = createInstance();
    ASSERT_NE (plugin, nullptr);
    const std::string tail (200000, 'B');

    const auto hostState = hostStateWithComponentState (chunkNamed ("A\x80" + tail));
    plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());
    pumpMessages();

    EXPECT_EQ (plugin->getParameters()[0]->getText (plugin->getParameters()[0]->getValue(), 100), "8.00 dB");
    const auto expected = chunkNamed ("A\xef\xbf\xbd" + tail);
    const auto stored = componentStateOf (*plugin);
    ASSERT_GE (stored.getSize(), expected.getSize());
    EXPECT_TRUE (std::memcmp (stored.getData(), expected.getData(), expected.getSize()) == 0)
        << "the state comes back with the name as valid UTF-8, a U+FFFD in place of the bad byte";
}

//==============================================================================
// The limiter as a host sees it.

namespace
{
    constexpr int lookAheadIndex = 4;
    constexpr int oversamplingIndex = 7;

    float normalisedOversampling (int factor)
    {
        return (float) (factor - 1) / 3.0f;
    }

    void process (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& block)
    {
        juce::MidiBuffer midi;
        plugin.processBlock (block, midi);
    }

    float peakOf (const juce::AudioBuffer<float>& signal)
    {
        float peak = 0.0f;
        for (int c = 0; c < signal.getNumChannels(); ++c)
            peak = std::max (peak, signal.getMagnitude (c, 0, signal.getNumSamples()));
        return peak;
    }
}

class Vst3LimiterTest : public Vst3ModuleTest
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> preparedInstance (double sampleRateHz, int maximumBlockSize)
    {
        auto plugin = createInstance (sampleRateHz, maximumBlockSize);
        if (plugin != nullptr)
            plugin->prepareToPlay (sampleRateHz, maximumBlockSize);
        return plugin;
    }

    /** Silent blocks, with the host's message thread run between them, so parameter
        changes reach the processor and latency changes reach the host. */
    static void settle (juce::AudioPluginInstance& plugin, int blockSize, int blocks)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        for (int i = 0; i < blocks; ++i)
        {
            block.clear();
            process (plugin, block);
            pumpMessages();
        }
    }

    /** Silent blocks until the host has the latency expected, at most 50 of them
        (the news travels through the message thread); the latency the host has
        then. */
    static int settledLatency (juce::AudioPluginInstance& plugin, int blockSize, int expected)
    {
        for (int i = 0; i < 50 && plugin.getLatencySamples() != expected; ++i)
            settle (plugin, blockSize, 1);
        return plugin.getLatencySamples();
    }

    /** Where an impulse fed at the start of a block comes out, in samples; -1 when
        nothing comes out. */
    static int impulseDelay (juce::AudioPluginInstance& plugin, int blockSize, int maximumDelay = 2000)
    {
        const auto length = ((maximumDelay + 2 * blockSize) / blockSize + 1) * blockSize;
        juce::AudioBuffer<float> output (2, length);
        juce::AudioBuffer<float> block (2, blockSize);

        for (int start = 0; start < length; start += blockSize)
        {
            block.clear();
            if (start == 0)
                for (int c = 0; c < 2; ++c)
                    block.setSample (c, 0, 0.1f);
            process (plugin, block);
            for (int c = 0; c < 2; ++c)
                output.copyFrom (c, start, block, c, 0, blockSize);
        }

        int position = -1;
        float peak = 0.05f;
        for (int i = 0; i < length; ++i)
            if (std::abs (output.getSample (0, i)) > peak)
            {
                peak = std::abs (output.getSample (0, i));
                position = i;
            }
        return position;
    }

    /** The plug-in's own audio processor, for calls JUCE's hosting never makes;
        null when it has none. */
    static Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> audioProcessorOf (juce::AudioPluginInstance& plugin)
    {
        struct ComponentOf : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
            Steinberg::Vst::IComponent* component = nullptr;
        } visitor;
        plugin.getExtensions (visitor);

        Steinberg::Vst::IAudioProcessor* audioProcessor = nullptr;
        if (visitor.component != nullptr)
            visitor.component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&audioProcessor));
        return Steinberg::owned (audioProcessor);
    }

    static Steinberg::Vst::ProcessSetup realtimeSetup (double sampleRateHz, int maximumBlockSize)
    {
        return { Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, maximumBlockSize, sampleRateHz };
    }

    /** One process call with the host's own channel pointers: two of each, or no
        input array at all when inputs is null; a channel may be null. */
    static void processDirectly (Steinberg::Vst::IAudioProcessor& audioProcessor, float** inputs, float** outputs, int numSamples)
    {
        Steinberg::Vst::AudioBusBuffers inputBus, outputBus;
        inputBus.numChannels = outputBus.numChannels = 2;
        inputBus.channelBuffers32 = inputs;
        outputBus.channelBuffers32 = outputs;

        Steinberg::Vst::ProcessData data;
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numSamples = numSamples;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = inputs != nullptr ? &inputBus : nullptr;
        data.outputs = &outputBus;
        audioProcessor.process (data);
    }
};

TEST_F (Vst3LimiterTest, ListsItsNineParametersInOrder)
{
    const struct
    {
        const char* name;
        const char* unit;
        const char* lowest;
        const char* highest;
        const char* byDefault;
        bool automatable;
        int steps;
    } expected[] = {
        { "Input level", "dB", "0.00 dB", "32.00 dB", "0.00 dB", true, 0 },
        { "Output level", "dB", "-32.00 dB", "0.00 dB", "-1.00 dB", true, 0 },
        { "Attack time", "ms", "0.01 ms", "500.00 ms", "2.00 ms", true, 0 },
        { "Release time", "ms", "1.00 ms", "5000.00 ms", "1000.00 ms", true, 0 },
        { "Look-ahead time", "ms", "0.00 ms", "30.00 ms", "7.50 ms", false, 0 },
        { "Peak channel linking", "%", "0.0 %", "100.0 %", "50.0 %", true, 0 },
        { "Compressor channel linking", "%", "0.0 %", "100.0 %", "100.0 %", true, 0 },
        { "Oversampling", "", "1 ", "4 ", "4 ", true, 4 },
        { "Auto-Release", "", "Off", "On", "On", true, 2 },
    };

    const auto plugin = createInstance();
    ASSERT_NE (plugin, nullptr);
    const auto& parameters = plugin->getParameters();
    ASSERT_GE (parameters.size(), (int) std::size (expected));

    for (int i = 0; i < (int) std::size (expected); ++i)
    {
        const auto& e = expected[i];
        const auto& parameter = *parameters[i];
        EXPECT_EQ (parameter.getName (100), e.name) << i;
        EXPECT_EQ (parameter.getLabel(), e.unit) << i;
        EXPECT_EQ (parameter.getText (0.0f, 100), e.lowest) << i;
        EXPECT_EQ (parameter.getText (1.0f, 100), e.highest) << i;
        EXPECT_EQ (parameter.getText (parameter.getDefaultValue(), 100), e.byDefault) << i;
        EXPECT_EQ (parameter.getText (parameter.getValue(), 100), e.byDefault) << i << ": starts at its default";
        EXPECT_EQ (parameter.isAutomatable(), e.automatable) << i;
        if (e.steps > 0)
        {
            EXPECT_EQ (parameter.getNumSteps(), e.steps) << i;
        }
    }
}

TEST_F (Vst3LimiterTest, DelaysAnImpulseByExactlyTheLatencyItReports)
{
    const struct
    {
        int oversampling;
        int latency;
    } settings[] = { { 4, 542 }, { 1, 360 } };

    for (const auto& setting : settings)
    {
        for (const int blockSize : { 32, 441, 512, 4096 })
        {
            const auto plugin = preparedInstance (48000.0, blockSize);
            ASSERT_NE (plugin, nullptr);
            plugin->getParameters()[oversamplingIndex]->setValue (normalisedOversampling (setting.oversampling));
            settle (*plugin, blockSize, 3);

            EXPECT_EQ (settledLatency (*plugin, blockSize, setting.latency), setting.latency) << "F " << setting.oversampling << ", block " << blockSize;
            EXPECT_EQ (impulseDelay (*plugin, blockSize), setting.latency) << "F " << setting.oversampling << ", block " << blockSize;
        }
    }
}

// Each rate on an instance that played at 48 kHz first, without look-ahead (3
// samples) to keep the runs short: the resamplers' block delays follow their 1.5 ms
// filters. At 200 MHz they refuse factor 4 and the limiter runs at 1; a rate of 0
// is refused, and the audio passes through as the latency of 0 says.
TEST_F (Vst3LimiterTest, DelaysAnImpulseByTheReportedLatencyAtHighRates)
{
    const struct
    {
        double sampleRateHz;
        int latency;
    } rates[] = { { 1.2e6, 901 + 3601 + 3 }, { 2.0e6, 1501 + 6001 + 3 }, { 8.0e6, 6001 + 24001 + 3 }, { 2.0e8, 3 }, { 0.0, 0 } };
    const int blockSize = 4096;

    for (const auto& rate : rates)
    {
        const auto plugin = preparedInstance (48000.0, blockSize);
        ASSERT_NE (plugin, nullptr);
        plugin->getParameters()[lookAheadIndex]->setValue (0.0f);
        ASSERT_EQ (settledLatency (*plugin, blockSize, 182 + 3), 182 + 3);

        plugin->releaseResources();
        plugin->prepareToPlay (rate.sampleRateHz, blockSize);
        EXPECT_EQ (settledLatency (*plugin, blockSize, rate.latency), rate.latency) << rate.sampleRateHz << " Hz";
        EXPECT_EQ (impulseDelay (*plugin, blockSize, rate.latency), rate.latency) << rate.sampleRateHz << " Hz";
    }
}

TEST_F (Vst3LimiterTest, FollowsAnOversamplingChangeByAutomationWithinTwoBlocks)
{
    const int blockSize = 512;
    const auto plugin = preparedInstance (48000.0, blockSize);
    ASSERT_NE (plugin, nullptr);
    ASSERT_EQ (settledLatency (*plugin, blockSize, 542), 542);

    // The audio follows within the two blocks; the host hears of it through the
    // message thread, however long that takes on a loaded machine.
    plugin->getParameters()[oversamplingIndex]->setValue (normalisedOversampling (1));
    settle (*plugin, blockSize, 2);
    EXPECT_EQ (impulseDelay (*plugin, blockSize), 360);
    EXPECT_EQ (settledLatency (*plugin, blockSize, 360), 360);

    plugin->getParameters()[oversamplingIndex]->setValue (normalisedOversampling (2));
    settle (*plugin, blockSize, 2);
    const int delay = impulseDelay (*plugin, blockSize);
    EXPECT_EQ (settledLatency (*plugin, blockSize, delay), delay);
}

// The host reads the latency before it activates the processor again, and the
// first block after the load plays.
TEST_F (Vst3LimiterTest, ReportsTheLatencyOfAStateLoadedWhileReleasedAndPlaysItsFirstBlock)
{
    const struct
    {
        int from;
        int to;
        int latency;
    } cases[] = { { 4, 1, 360 }, { 1, 4, 542 } };
    const int blockSize = 512;

    for (const auto& c : cases)
    {
        const auto source = preparedInstance (48000.0, blockSize);
        const auto plugin = preparedInstance (48000.0, blockSize);
        ASSERT_NE (source, nullptr);
        ASSERT_NE (plugin, nullptr);
        source->getParameters()[oversamplingIndex]->setValue (normalisedOversampling (c.to));
        plugin->getParameters()[oversamplingIndex]->setValue (normalisedOversampling (c.from));
        settle (*source, blockSize, 2);
        settle (*plugin, blockSize, 2);

        juce::MemoryBlock state;
        source->getStateInformation (state);
        plugin->releaseResources();
        plugin->setStateInformation (state.getData(), (int) state.getSize());
        plugin->prepareToPlay (48000.0, blockSize);

        EXPECT_EQ (plugin->getLatencySamples(), c.latency) << c.from << "x to " << c.to << "x";
        EXPECT_EQ (impulseDelay (*plugin, blockSize), c.latency) << c.from << "x to " << c.to << "x";
    }
}

// A host that restores a project sets parameters or a state after it prepared,
// reads the latency and renders at once; the latency read right after the change
// is the delay of every block from the next one on, and a change before the first
// block loses none of it.
TEST_F (Vst3LimiterTest, ReportsALatencyChangeBeforeTheNextBlock)
{
    const int blockSize = 512;
    const auto bothChanged = [this] {
        const auto source = preparedInstance (48000.0, blockSize);
        source->getParameters()[oversamplingIndex]->setValue (normalisedOversampling (1));
        source->getParameters()[lookAheadIndex]->setValue (15.0f / 30.0f);
        juce::MemoryBlock state;
        source->getStateInformation (state);
        return state;
    }();

    const struct
    {
        const char* change;
        int fromOversampling;
        std::function<void (juce::AudioPluginInstance&)> apply;
        int latency;
    } changes[] = {
        { "oversampling 4x to off", 4, [] (auto& p) { p.getParameters()[oversamplingIndex]->setValue (normalisedOversampling (1)); }, 360 },
        { "oversampling off to 4x", 1, [] (auto& p) { p.getParameters()[oversamplingIndex]->setValue (normalisedOversampling (4)); }, 542 },
        { "look-ahead 7.5 to 15 ms", 4, [] (auto& p) { p.getParameters()[lookAheadIndex]->setValue (15.0f / 30.0f); }, 902 },
        { "a state holding both", 4, [&] (auto& p) { p.setStateInformation (bothChanged.getData(), (int) bothChanged.getSize()); }, 720 },
    };

    for (const auto& c : changes)
    {
        for (const bool beforeTheFirstBlock : { true, false })
        {
            const auto context = std::string (c.change) + (beforeTheFirstBlock ? ", before the first block" : ", between blocks");
            const auto plugin = createInstance (48000.0, blockSize);
            ASSERT_NE (plugin, nullptr);
            plugin->getParameters()[oversamplingIndex]->setValue (normalisedOversampling (c.fromOversampling));
            plugin->prepareToPlay (48000.0, blockSize);
            if (! beforeTheFirstBlock)
                settle (*plugin, blockSize, 2);

            // JUCE's hosting hands a parameter to the plug-in's controller and
            // hears of a latency change through its message thread.
            c.apply (*plugin);
            pumpMessages();
            EXPECT_EQ (plugin->getLatencySamples(), c.latency) << context;
            EXPECT_EQ (impulseDelay (*plugin, blockSize), c.latency) << context;
        }
    }
}

// A host that sets up processing again while the plug-in is active, against the
// rules (JUCE's hosting deactivates first, so the test calls the component itself):
// the new rate counts from the next block, and its latency reaches the host.
TEST_F (Vst3LimiterTest, TakesARateSetUpWhileActiveFromTheNextBlock)
{
    const auto plugin = preparedInstance (44100.0, 512);
    ASSERT_NE (plugin, nullptr);
    settle (*plugin, 512, 2);
    ASSERT_EQ (settledLatency (*plugin, 512, 498), 498);

    const auto audioProcessor = audioProcessorOf (*plugin);
    ASSERT_NE (audioProcessor, nullptr);
    auto setup = realtimeSetup (96000.0, 8192);
    EXPECT_EQ (audioProcessor->setupProcessing (setup), Steinberg::kResultTrue);
    pumpMessages();

    EXPECT_EQ (plugin->getLatencySamples(), 1082);
    EXPECT_EQ (impulseDelay (*plugin, 8192), 1082);
}

namespace
{
    using test::MissingInput;

    // The input as the plug-in is to hear it: what is missing is silent.
    juce::AudioBuffer<float> heardInput (juce::AudioBuffer<float> input, MissingInput missing)
    {
        if (missing == MissingInput::array)
            input.clear();
        else if (missing == MissingInput::firstChannel)
            input.clear (0, 0, input.getNumSamples());
        return input;
    }

    float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        float largest = 0.0f;
        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
                largest = std::max (largest, std::abs (a.getSample (c, i) - b.getSample (c, i)));
        return largest;
    }

    int countUnwrittenOrNonFinite (const juce::AudioBuffer<float>& block)
    {
        int count = 0;
        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
                count += std::isfinite (block.getSample (c, i)) ? 0 : 1;
        return count;
    }
} // namespace

// Hosts that break the rules: blocks longer than they prepared for, a maximum of
// 0, no input array or a null input channel. Each comes out as the same audio,
// with what is missing silent, in short blocks does.
TEST_F (Vst3LimiterTest, ProcessesBlocksLongerThanPreparedLikeShortOnes)
{
    const struct
    {
        int declared;
        int blockLength;
        MissingInput missing;
    } cases[] = {
        { 256, 1024, MissingInput::none },
        { 0, 512, MissingInput::none },
        { 512, 2048, MissingInput::none },
        { 512, 512, MissingInput::none },
        { 512, 512, MissingInput::array },
        { 256, 1024, MissingInput::array },
        { 512, 512, MissingInput::firstChannel },
        { 256, 1024, MissingInput::firstChannel },
    };

    constexpr int length = 8 * 2048;
    auto input = test::noise (2, length, 3);
    input.applyGain (2.0f);

    const auto processed = [] (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float> in, int blockLength, MissingInput missing) {
        const auto audioProcessor = audioProcessorOf (plugin);
        juce::AudioBuffer<float> output (2, in.getNumSamples());
        for (int start = 0; start < in.getNumSamples(); start += blockLength)
        {
            float* inputs[] = { missing == MissingInput::firstChannel ? nullptr : in.getWritePointer (0, start), in.getWritePointer (1, start) };
            float* outputs[] = { output.getWritePointer (0, start), output.getWritePointer (1, start) };
            processDirectly (*audioProcessor, missing == MissingInput::array ? nullptr : inputs, outputs, blockLength);
        }
        return output;
    };

    for (const auto& c : cases)
    {
        const auto reference = preparedInstance (48000.0, 256);
        const auto plugin = preparedInstance (48000.0, c.declared);
        ASSERT_NE (reference, nullptr);
        ASSERT_NE (plugin, nullptr);

        const auto expected = processed (*reference, heardInput (input, c.missing), 256, MissingInput::none);
        const auto output = processed (*plugin, input, c.blockLength, c.missing);

        EXPECT_LT (largestDifference (output, expected), 1.0e-5f)
            << "prepared for " << c.declared << ", blocks of " << c.blockLength << ", " << c.missing;
    }
}

// A host whose main thread sets up processing again while its audio thread keeps
// processing, both against the rules: every block writes every sample of its
// outputs, and once the calls stop the delay is the one the host reads.
TEST_F (Vst3LimiterTest, SetUpsWhileActiveFromAnotherThreadNeverTouchTheRunningBlock)
{
    const struct
    {
        const char* change;
        Steinberg::Vst::ProcessSetup other;
    } changes[] = {
        { "a smaller maximum", realtimeSetup (48000.0, 64) },
        { "another rate", realtimeSetup (44100.0, 512) },
        { "both", realtimeSetup (44100.0, 64) },
    };

    for (const auto& c : changes)
    {
        const auto plugin = preparedInstance (48000.0, 512);
        ASSERT_NE (plugin, nullptr);
        const auto audioProcessor = audioProcessorOf (*plugin);
        auto setups = std::array { realtimeSetup (48000.0, 512), c.other };

        std::atomic<bool> playing { true };
        std::atomic<int> blocks { 0 };
        std::atomic<int> unwritten { 0 };
        std::thread audioThread ([&] {
            // Quiet enough to leave the gain alone for the impulse afterwards.
            auto in = test::noise (2, 512, 7);
            in.applyGain (0.05f);
            juce::AudioBuffer<float> out (2, 512);
            float* inputs[] = { in.getWritePointer (0), in.getWritePointer (1) };
            float* outputs[] = { out.getWritePointer (0), out.getWritePointer (1) };
            while (playing.load())
            {
                for (auto* channel : outputs)
                    std::fill (channel, channel + 512, std::numeric_limits<float>::quiet_NaN());
                processDirectly (*audioProcessor, inputs, outputs, 512);
                unwritten += countUnwrittenOrNonFinite (out);
                ++blocks;
            }
        });

        for (int round = 0; round < 40 || blocks.load() < 40; ++round)
            audioProcessor->setupProcessing (setups[(std::size_t) round % 2]);
        audioProcessor->setupProcessing (setups[0]);

        playing = false;
        audioThread.join();

        EXPECT_EQ (unwritten.load(), 0) << c.change << ", in " << blocks.load() << " blocks";
        settle (*plugin, 512, 2);
        EXPECT_EQ (settledLatency (*plugin, 512, 542), 542) << c.change;
        EXPECT_EQ (impulseDelay (*plugin, 512), 542) << c.change;
    }
}

// A host's text entry goes to the plug-in's controller.
TEST_F (Vst3LimiterTest, TypedValueTextsGiveValuesTheParameterCanHold)
{
    const auto plugin = preparedInstance (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    auto* outputLevel = plugin->getParameters()[1];

    for (const auto& c : test::typedOutputLevelTexts)
        EXPECT_FLOAT_EQ (outputLevel->getValueForText (c.text), c.hostValue) << '"' << c.text << '"';
}

TEST_F (Vst3LimiterTest, KeepsHotMaterialBelowTheCeiling)
{
    for (const int oversampling : { 1, 4 })
    {
        const auto plugin = preparedInstance (44100.0, 512);
        ASSERT_NE (plugin, nullptr);
        plugin->getParameters()[0]->setValue (12.0f / 32.0f); // input level +12 dB
        plugin->getParameters()[oversamplingIndex]->setValue (normalisedOversampling (oversampling));
        settle (*plugin, 512, 2);

        auto signal = test::noise (2, 44100, 3);
        for (int start = 0; start < signal.getNumSamples(); start += 512)
        {
            const auto length = std::min (512, signal.getNumSamples() - start);
            juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, start, length);
            process (*plugin, block);
        }

        // The ceiling is the output level, -1 dB; the return from oversampling may
        // ring a little above what was clipped at the oversampled rate.
        const auto ceiling = juce::Decibels::decibelsToGain (-1.0f);
        EXPECT_LE (peakOf (signal), oversampling == 1 ? ceiling : ceiling * 1.05f) << "F " << oversampling;
        EXPECT_GT (peakOf (signal), 0.5f) << "F " << oversampling;
    }
}

TEST_F (Vst3LimiterTest, RestoresEveryParameterAndThePresetNameInASecondInstance)
{
    const auto presets = test::PrivateUserFolder::get() / "Rimo Digital" / "Brink" / "Presets";
    std::filesystem::create_directories (presets);
    juce::File (presets.string()).getChildFile ("Warm.xml").replaceWithText ("<Preset><ParameterSettings><Parameter id=\"3\" value=\"250\"/></ParameterSettings><CustomData/></Preset>");

    const auto first = preparedInstance (48000.0, 512);
    const auto second = preparedInstance (48000.0, 512);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    ASSERT_EQ (first->getNumPrograms(), 2);
    EXPECT_EQ (first->getProgramName (0), "Reset");
    EXPECT_EQ (first->getProgramName (1), "Warm");
    juce::Thread::sleep (250); // past the hold-off after the host's own state restore
    first->setCurrentProgram (1);
    settle (*first, 512, 2);

    const float values[] = { 0.25f, 0.5f, 0.75f, 0.125f, 0.5f, 0.3f, 0.9f, normalisedOversampling (2), 0.0f };
    for (int i = 0; i < (int) std::size (values); ++i)
        first->getParameters()[i]->setValue (values[i]);
    settle (*first, 512, 2);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    second->setStateInformation (state.getData(), (int) state.getSize());
    pumpMessages();

    for (int i = 0; i < (int) std::size (values); ++i)
        EXPECT_EQ (second->getParameters()[i]->getText (second->getParameters()[i]->getValue(), 100),
                   first->getParameters()[i]->getText (first->getParameters()[i]->getValue(), 100))
            << i;

    const auto chunk = componentStateOf (*second);
    EXPECT_EQ (chunk, componentStateOf (*first));
    const std::string name = "Warm";
    const auto* bytes = static_cast<const char*> (chunk.getData());
    EXPECT_NE (std::search (bytes, bytes + chunk.getSize(), name.begin(), name.end()), bytes + chunk.getSize())
        << "the preset name travels in the chunk";
}

TEST_F (Vst3LimiterTest, DamagedComponentStatesAreTakenWhenValidOrChangeNothing)
{
    constexpr std::size_t numCases = 10000;
    const auto plugin = preparedInstance (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    const auto restore = [&plugin] (const juce::MemoryBlock& componentState) {
        const auto hostState = hostStateWithComponentState (componentState);
        plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());
    };
    restore (writtenState);
    ASSERT_EQ (componentStateOf (*plugin), writtenState);

    const auto states = damagedStates (writtenState, numCases);
    ASSERT_EQ (states.size(), numCases);
    std::size_t taken = 0;
    for (std::size_t i = 0; i < states.size(); ++i)
    {
        // The controller gets the damage too, as its own state.
        const auto hostState = hostStateWithComponentState (states[i], &states[i]);
        plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());

        const auto after = componentStateOf (*plugin);
        if (after != writtenState)
        {
            // What the instance took is a state of its own: it comes back as it is.
            restore (after);
            ASSERT_EQ (componentStateOf (*plugin), after) << "case " << i;
            restore (writtenState);
            ++taken;
        }
        if (i % 500 == 0)
            settle (*plugin, 512, 1);
    }
    std::cout << taken << " of " << numCases << " damaged states were valid ones and taken\n";

    // Audio still flows, delayed by the latency the plug-in reports.
    settle (*plugin, 512, 3);
    const int delay = impulseDelay (*plugin, 512);
    EXPECT_EQ (settledLatency (*plugin, 512, delay), delay);
}

TEST_F (Vst3LimiterTest, SurvivesRandomBlocksRatesAndAutomationOfEveryParameter)
{
    std::mt19937 random (11);
    std::uniform_int_distribution<int> blockSizes (1, 8192);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    for (const double sampleRateHz : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        const auto plugin = preparedInstance (sampleRateHz, 8192);
        ASSERT_NE (plugin, nullptr);
        const auto& parameters = plugin->getParameters();
        const auto source = test::noise (2, 8192, (unsigned) sampleRateHz);

        for (int done = 0; done < (int) sampleRateHz / 2;)
        {
            const auto length = blockSizes (random);
            for (int i = 0; i < 9; ++i)
                if (random() % 4 == 0)
                    parameters[i]->setValue (unit (random));

            juce::AudioBuffer<float> block (2, length);
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, source, c, 0, length);
            process (*plugin, block);

            for (int c = 0; c < 2; ++c)
                for (int s = 0; s < length; ++s)
                    ASSERT_TRUE (std::isfinite (block.getSample (c, s)) && std::abs (block.getSample (c, s)) <= 1.05f)
                        << sampleRateHz << " Hz, sample " << s;
            done += length;
        }
        pumpMessages();
    }
}

} // namespace rimo
