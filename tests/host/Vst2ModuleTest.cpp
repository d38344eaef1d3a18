#include "tests/host/Vst2Host.h"

#include "tests/host/PrivateUserFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>

namespace rimo
{
namespace
{
    constexpr int fourCharacterCode (const char (&code)[5])
    {
        return (int) (((std::uint32_t) (unsigned char) code[0] << 24) | ((std::uint32_t) (unsigned char) code[1] << 16)
                      | ((std::uint32_t) (unsigned char) code[2] << 8) | (std::uint32_t) (unsigned char) code[3]);
    }

    // A host's usual start: open, sample rate, block size, resume.
    std::unique_ptr<Vst2Host> startedModule (float sampleRateHz = 48000.0f, int maximumBlockSize = 512)
    {
        auto host = std::make_unique<Vst2Host> (BRINK_VST2_MODULE);
        host->open();
        host->setSampleRate (sampleRateHz);
        host->setBlockSize (maximumBlockSize);
        host->resume();
        return host;
    }

    std::vector<std::vector<float>> noise (int channels, int samples, unsigned seed)
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> amplitude (-1.0f, 1.0f);
        std::vector<std::vector<float>> signal ((std::size_t) channels, std::vector<float> ((std::size_t) samples));
        for (auto& channel : signal)
            std::generate (channel.begin(), channel.end(), [&] { return amplitude (random); });
        return signal;
    }

    std::vector<std::vector<float>> processInBlocks (Vst2Host& host, const std::vector<std::vector<float>>& input,
                                                     int blockSize)
    {
        std::vector<std::vector<float>> output (input.size());
        for (std::size_t start = 0; start < input.front().size(); start += (std::size_t) blockSize)
        {
            const auto end = std::min (input.front().size(), start + (std::size_t) blockSize);
            std::vector<std::vector<float>> block;
            for (const auto& channel : input)
                block.emplace_back (channel.begin() + (std::ptrdiff_t) start, channel.begin() + (std::ptrdiff_t) end);
            const auto processed = host.processReplacing (block);
            for (std::size_t c = 0; c < output.size(); ++c)
                output[c].insert (output[c].end(), processed[c].begin(), processed[c].end());
        }
        return output;
    }
} // namespace

TEST (Vst2Module, IdentifiesItselfAsBrinkByRimoDigital)
{
    Vst2Host host (BRINK_VST2_MODULE);
    EXPECT_EQ (host.getUniqueId(), fourCharacterCode ("BRNK"));
    EXPECT_EQ (host.getVersion(), 65595) << "1.0.59 as 1 * 65536 + 0 * 256 + 59";

    host.open();
    EXPECT_EQ (host.getEffectName(), "Rimo Digital Brink");
    EXPECT_EQ (host.getProductName(), "Rimo Digital Brink");
    EXPECT_EQ (host.getVendorName(), "Rimo Digital");
    EXPECT_EQ (host.getVendorVersion(), 65595);
    EXPECT_EQ (host.getCategory(), 1) << "an effect";
    // JUCE's VST 2.4 wrapper advertises the widest set the layout rules accept as
    // the effect's pins; the layout in force is the stereo default.
    EXPECT_GE (host.getNumInputs(), 2);
    EXPECT_EQ (host.getNumOutputs(), host.getNumInputs());
    EXPECT_EQ (host.getSpeakerArrangement(), std::pair (2, 2));
    EXPECT_TRUE (host.canProcessReplacing());
    EXPECT_TRUE (host.storesStateInChunks());
}

TEST (Vst2Module, AnswersCapabilitiesOfAnEffectWithoutMidi)
{
    const struct
    {
        const char* capability;
        int answer;
    } cases[] = {
        { "receiveVstMidiEvent", -1 },
        { "sendVstMidiEvent", -1 },
        { "receiveVstTimeInfo", 1 },
        { "noSuchCapability", 0 },
    };

    const auto host = startedModule();
    for (const auto& c : cases)
        EXPECT_EQ (host->canDo (c.capability), c.answer) << c.capability;
    EXPECT_EQ (host->vendorSpecific (0, 0, nullptr, 0.0f), 0);
}

TEST (Vst2Module, PassesAudioThroughWithTheDelayItReports)
{
    for (const int blockSize : { 1, 441, 512 })
    {
        const auto host = startedModule (48000.0f, blockSize);
        const auto delay = (std::size_t) host->getInitialDelay();
        const auto input = noise (host->getNumInputs(), 2000, (unsigned) blockSize);
        const auto output = processInBlocks (*host, input, blockSize);

        // Pins beyond the stereo layout in force carry silence.
        ASSERT_EQ (output.size(), input.size());
        for (std::size_t c = 0; c < input.size(); ++c)
            for (std::size_t i = 0; i + delay < input[c].size(); ++i)
                ASSERT_EQ (output[c][i + delay], c < 2 ? input[c][i] : 0.0f)
                    << "block size " << blockSize << ", channel " << c << ", sample " << i;
    }
}

TEST (Vst2Module, TakesMatchingMonoAndStereoArrangementsOnly)
{
    const struct
    {
        int inputs, outputs;
        bool accepted;
    } cases[] = {
        { 1, 1, true },
        { 2, 2, true },
        { 1, 2, false },
        { 6, 6, false },
        { 64, 64, false },
    };

    for (const auto& c : cases)
    {
        Vst2Host host (BRINK_VST2_MODULE);
        host.open();
        EXPECT_EQ (host.setSpeakerArrangement (c.inputs, c.outputs), c.accepted) << c.inputs << " to " << c.outputs;
        const auto expected = c.accepted ? std::pair (c.inputs, c.outputs) : std::pair (2, 2);
        EXPECT_EQ (host.getSpeakerArrangement(), expected) << c.inputs << " to " << c.outputs;
    }
}

TEST (Vst2Module, ParameterQueriesOutsideTheListAreHarmless)
{
    const auto host = startedModule();
    for (const int index : { -1, host->getNumParameters(), host->getNumParameters() + 100 })
    {
        host->setParameter (index, 0.5f);
        EXPECT_EQ (host->getParameter (index), 0.0f) << index;
        EXPECT_EQ (host->getParameterName (index), "") << index;
        EXPECT_EQ (host->getParameterText (index), "") << index;
        EXPECT_EQ (host->getParameterLabel (index), "") << index;
    }
}

TEST (Vst2Module, ChunkComesBackInASecondInstanceAndForeignBytesAreIgnored)
{
    const auto first = startedModule();
    const auto second = startedModule();
    const auto stored = first->getChunk();
    ASSERT_GE (stored.size(), 12u);
    EXPECT_EQ (std::string (stored.data(), 8), "OMIRKNRB") << "magic and product code lead the chunk";

    std::vector<char> foreign (300);
    for (std::size_t i = 0; i < foreign.size(); ++i)
        foreign[i] = (char) (i * 7);
    second->setChunk (foreign);
    EXPECT_EQ (second->getChunk(), stored);

    second->setChunk (stored);
    EXPECT_EQ (second->getChunk(), stored);

    for (const auto* host : { first.get(), second.get() })
        EXPECT_TRUE (std::none_of (host->getCallbacks().begin(), host->getCallbacks().end(),
                                   [] (const auto& callback) { return callback.isParameterNotification(); }))
            << "restoring state tells the host nothing";
}

} // namespace rimo
