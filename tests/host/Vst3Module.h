#pragma once

// The built Brink.vst3 loaded through JUCE's VST3 hosting, as a host loads it, on a
// display and in a user folder of the test program's own.

#include "tests/host/PrivateDisplay.h"
#include "tests/host/PrivateUserFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace rimo::test
{

/** Noise in -1..1, the same for the same seed. Allocates. */
inline juce::AudioBuffer<float> noise (int channels, int samples, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> amplitude (-1.0f, 1.0f);
    juce::AudioBuffer<float> signal (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            signal.setSample (c, i, amplitude (random));
    return signal;
}

} // namespace rimo::test

namespace rimo
{

/** Tests of the module through JUCE's VST3 host, on the message thread. */
class Vst3ModuleTest : public ::testing::Test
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
    // updates, painting); a host runs it between calls.
    static void pumpMessages (int milliseconds = 20)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    void TearDown() override
    {
        pumpMessages();
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::VST3PluginFormat format;
};

} // namespace rimo
