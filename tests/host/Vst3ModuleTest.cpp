#include <juce_audio_processors/juce_audio_processors.h>
#include <pluginterfaces/base/ipluginbase.h>

#include "tests/host/PrivateUserFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <random>
#include <string>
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
        using GetPluginFactory = Steinberg::IPluginFactory* (PLUGIN_API*) ();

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

    juce::AudioBuffer<float> noise (int channels, int samples, unsigned seed)
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> amplitude (-1.0f, 1.0f);
        juce::AudioBuffer<float> signal (channels, samples);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                signal.setSample (c, i, amplitude (random));
        return signal;
    }

    // JUCE's VST3 host keeps the plug-in's component state base64-encoded in an XML
    // block; these two reach that state directly.
    juce::MemoryBlock hostStateWithComponentState (const juce::MemoryBlock& componentState)
    {
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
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

class Vst3Module : public ::testing::Test
{
protected:
    juce::OwnedArray<juce::PluginDescription> findTypes()
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, BRINK_VST3_BUNDLE);
        return types;
    }

    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRateHz = 48000.0, int blockSize = 512)
    {
        const auto types = findTypes();
        if (types.size() != 1)
            return {};
        juce::String error;
        auto instance = format.createInstanceFromDescription (*types[0], sampleRateHz, blockSize, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        pumpMessages();
        return instance;
    }

    // The plug-in may leave work for the message thread (parameter and latency
    // updates); a host runs it between calls.
    static void pumpMessages()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    void TearDown() override
    {
        pumpMessages();
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::VST3PluginFormat format;
};

TEST_F (Vst3Module, DescribesItselfToTheHost)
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

TEST_F (Vst3Module, ClassIdentifiersEndInTheManufacturerAndPluginCodes)
{
    const auto classes = factoryClasses (BRINK_VST3_BINARY);
    ASSERT_EQ (classes.size(), 2u);
    for (const auto& c : classes)
        EXPECT_EQ (c.lastEightIdBytes, "RIMOBRNK") << c.category;
    EXPECT_EQ (classes[0].category, "Audio Module Class");
    EXPECT_EQ (classes[1].category, "Component Controller Class");
}

TEST_F (Vst3Module, OffersOneStereoInputBusAndOneStereoOutputBus)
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

TEST_F (Vst3Module, PassesAudioThroughWithTheLatencyItReports)
{
    for (const int blockSize : { 32, 441, 512 })
    {
        const auto plugin = createInstance (48000.0, blockSize);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, blockSize);
        const auto latency = plugin->getLatencySamples();

        const auto input = noise (2, 2000, (unsigned) blockSize);
        juce::AudioBuffer<float> output (2, input.getNumSamples());
        juce::MidiBuffer midi;
        for (int start = 0; start < input.getNumSamples(); start += blockSize)
        {
            const auto length = juce::jmin (blockSize, input.getNumSamples() - start);
            juce::AudioBuffer<float> block (2, length);
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, input, c, start, length);
            plugin->processBlock (block, midi);
            for (int c = 0; c < 2; ++c)
                output.copyFrom (c, start, block, c, 0, length);
        }
        plugin->releaseResources();

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i + latency < input.getNumSamples(); ++i)
                ASSERT_EQ (output.getSample (c, i + latency), input.getSample (c, i))
                    << "block size " << blockSize << ", channel " << c << ", sample " << i;
    }
}

TEST_F (Vst3Module, StateIsTheChunkUnwrappedAndComesBackInASecondInstance)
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

TEST_F (Vst3Module, ForeignAndCutStatesChangeNothingAndNeverCrash)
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

} // namespace rimo
