/*
 * Tests a built limiter effect module end to end through Vst2Host, loading and driving it as a
 * host would. The tests cover its identity and capabilities, reported latency against measured
 * impulse delays, rule-breaking hosts, format calls from another thread, parameters and programs,
 * and state chunks. Most tests begin with startedModule, which opens, formats and resumes a fresh
 * instance, then push audio through processInBlocks and compare outputs or the positions of
 * impulses. The helpers at the top turn settings into 0..1 host values and build test signals.
 * parameterCases describes the nine parameters by index and is shared by the parameter and chunk
 * tests.
 */
#include "tests/host/Vst2Host.h"

#include "tests/host/MissingInput.h"
#include "tests/host/PrivateUserFolder.h"
#include "tests/host/TypedOutputLevelTexts.h"
#include "tests/support/Watchdog.h"

#include "host/vst2/pluginterfaces/vst2.x/aeffectx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace rimo
{
namespace
{
    using test::Vst2Host;

    using Channels = std::vector<std::vector<float>>;

    constexpr int fourCharacterCode (const char (&code)[5])
    {
        // Puts code[0] in the top byte and code[3] in the bottom one. The casts through unsigned
        // char keep a byte above 0x7f from sign-extending into the bytes above it.
        return (int) (((std::uint32_t) (unsigned char) code[0] << 24) | ((std::uint32_t) (unsigned char) code[1] << 16)
                      | ((std::uint32_t) (unsigned char) code[2] << 8) | (std::uint32_t) (unsigned char) code[3]);
    }

    // Host values of the oversampling parameter, whose range is the factors 1 to 4.
    constexpr float oversamplingBy (int factor)
    {
        // Factor 1 gives 0, 2 gives 1/3 and 4 gives 1. So the default value 1.0 in parameterCases
        // means 4x, and the tests pass oversamplingBy (1) to turn oversampling off.
        return (float) (factor - 1) / 3.0f;
    }

    // Host values of the look-ahead parameter, whose range is 0 to 30 ms.
    constexpr float lookAheadOf (float milliseconds)
    {
        // Linear over the range: 7.5 ms gives 0.25 and 15 ms gives 0.5.
        return milliseconds / 30.0f;
    }

    // One setParameter call for startedModule. index is the position in parameterCases, so 4 is
    // the look-ahead and 7 the oversampling.
    struct ParameterValue
    {
        int index;
        float value;
    };

    // A host's usual start: open, sample rate, block size, the parameters of a
    // project, resume.
    std::unique_ptr<Vst2Host> startedModule (float sampleRateHz = 48000.0f, int maximumBlockSize = 512,
                                             const std::vector<ParameterValue>& parameters = {})
    {
        // Each call loads its own instance, so no test sees another's state; destroying the
        // pointer tears it down through the host's destructor.
        auto host = std::make_unique<Vst2Host> (BRINK_VST2_MODULE);
        host->open();
        host->setSampleRate (sampleRateHz);
        host->setBlockSize (maximumBlockSize);
        // Parameters go in after the format and before resume, so the first resume already sees
        // them and the latency read afterwards reflects them.
        for (const auto& parameter : parameters)
            host->setParameter (parameter.index, parameter.value);
        host->resume();
        return host;
    }

    Channels silence (const Vst2Host& host, int samples)
    {
        // One zeroed channel per input pin the effect reports, each holding samples values.
        return Channels ((std::size_t) host.getNumInputs(), std::vector<float> ((std::size_t) samples));
    }

    Channels processInBlocks (Vst2Host& host, const Channels& input, int blockSize)
    {
        Channels output (input.size());
        // Splits the input into blocks of blockSize with a shorter last block: 2000 samples in
        // blocks of 512 go as 512, 512, 512 and 464. Input needs at least one channel, all of
        // equal length. Each processed block is appended to the output channel of the same index.
        for (std::size_t start = 0; start < input.front().size(); start += (std::size_t) blockSize)
        {
            const auto end = std::min (input.front().size(), start + (std::size_t) blockSize);
            Channels block;
            for (const auto& channel : input)
                block.emplace_back (channel.begin() + (std::ptrdiff_t) start, channel.begin() + (std::ptrdiff_t) end);
            const auto processed = host.processReplacing (block);
            for (std::size_t c = 0; c < output.size(); ++c)
                output[c].insert (output[c].end(), processed[c].begin(), processed[c].end());
        }
        return output;
    }

    // 1 kHz at +6 dBFS at 48 kHz.
    Channels loudSine (const Vst2Host& host, int length)
    {
        // One cycle of 1 kHz spans 48 samples at 48 kHz. The step is fixed, whatever rate the host
        // is set to.
        constexpr double radiansPerSample = 2.0 * 3.14159265358979323846 * 1000.0 / 48000.0;
        auto sine = silence (host, length);
        for (auto& channel : sine)
            for (int i = 0; i < length; ++i)
                channel[(std::size_t) i] = 2.0f * (float) std::sin (radiansPerSample * i);
        return sine;
    }

    std::size_t loudestSample (const std::vector<float>& channel)
    {
        // Compares magnitudes, so a negative peak counts. On a tie max_element keeps the first, so
        // the earliest of equal peaks is returned.
        const auto loudest = std::max_element (channel.begin(), channel.end(),
                                               [] (float a, float b) { return std::abs (a) < std::abs (b); });
        return (std::size_t) (loudest - channel.begin());
    }

    float peakLevelFrom (const std::vector<float>& channel, std::size_t start)
    {
        // Largest magnitude from start to the end, or 0 for an empty range. Callers pass a start
        // past the settling part so the limiter's onset and the latency don't count.
        float peak = 0.0f;
        for (auto i = start; i < channel.size(); ++i)
            peak = std::max (peak, std::abs (channel[i]));
        return peak;
    }

    // The delay of an impulse through the stereo layout in force, per channel:
    // where its loudest output sample lies. Quiet enough to pass the limiter
    // untouched; late enough that the resamplers have settled.
    std::vector<int> impulseDelays (Vst2Host& host, int blockSize)
    {
        // The impulse sits 1500 samples in with 4000 samples of tail after it, so a delay is found
        // as the loudest index minus 1500. Only channels 0 and 1 carry it, so the result always
        // has two entries.
        constexpr int impulseAt = 1500;
        auto input = silence (host, impulseAt + 4000);
        for (std::size_t c = 0; c < 2; ++c)
            input[c][impulseAt] = 0.25f;
        const auto output = processInBlocks (host, input, blockSize);
        return { (int) loudestSample (output[0]) - impulseAt, (int) loudestSample (output[1]) - impulseAt };
    }

    // The chunk's trailer: the preset name after its tag and int32 length.
    std::string presetNameAtTheEndOf (const std::vector<char>& chunk, std::size_t nameLength)
    {
        // Works back from the end: the last nameLength bytes are the name and the four before them
        // its length. For a 12-byte name in a 100-byte chunk, the length is read at offset 84 and
        // the name from 88 to 99.
        const auto lengthField = chunk.size() - nameLength - 4;
        std::int32_t storedLength = 0;
        std::memcpy (&storedLength, chunk.data() + lengthField, 4); // little-endian on every host we build for
        // A stored length that disagrees means the chunk does not end in a name of that size. The
        // empty string then makes the caller's comparison fail.
        if (storedLength != (std::int32_t) nameLength)
            return {};
        return { chunk.data() + lengthField + 4, nameLength };
    }

    bool toldTheHostAboutParameters (const Vst2Host& host)
    {
        // Scans every callback since the host was created, so a single automate or edit-gesture
        // call anywhere makes this true.
        const auto callbacks = host.getCallbacks();
        return std::any_of (callbacks.begin(), callbacks.end(),
                            [] (const auto& callback) { return callback.isParameterNotification(); });
    }

    // The product's nine parameters as a host lists them, with the text of each
    // default and of one other host value.
    const struct ParameterCase
    {
        const char* name;
        const char* label;
        // What canBeAutomated must return; only the look-ahead is false.
        bool automatable;
        // Host value, 0..1, that getParameter returns straight after startedModule. For example,
        // 31/32 for output level reads as -1.00 dB.
        float defaultValue;
        const char* defaultText;
        // A second host value that setParameter is given and whose text must read otherText. The
        // chunk tests also use these values to build a state unlike the defaults.
        float otherValue;
        const char* otherText;
    } parameterCases[] = {
        { "Input level", "dB", true, 0.0f, "0.00 dB", 0.5f, "16.00 dB" },
        { "Output level", "dB", true, 31.0f / 32.0f, "-1.00 dB", 0.25f, "-24.00 dB" },
        { "Attack time", "ms", true, 1.99f / 499.99f, "2.00 ms", 0.0f, "0.01 ms" },
        { "Release time", "ms", true, 999.0f / 4999.0f, "1000.00 ms", 1.0f, "5000.00 ms" },
        { "Look-ahead time", "ms", false, lookAheadOf (7.5f), "7.50 ms", lookAheadOf (15.0f), "15.00 ms" },
        { "Peak channel linking", "%", true, 0.5f, "50.0 %", 0.25f, "25.0 %" },
        { "Compressor channel linking", "%", true, 1.0f, "100.0 %", 0.0f, "0.0 %" },
        // Values without a unit keep the blank that would separate one.
        { "Oversampling", "", true, 1.0f, "4 ", oversamplingBy (2), "2 " },
        { "Auto-Release", "", true, 1.0f, "On", 0.0f, "Off" },
    };
    // Nine, the count getNumParameters must report.
    constexpr int numParameterCases = (int) std::size (parameterCases);
} // namespace

TEST (Vst2ModuleTest, IdentifiesItselfAsBrinkByRimoDigital)
{
    // The record fields are read before effOpen, straight after the effect is created.
    Vst2Host host (BRINK_VST2_MODULE);
    EXPECT_EQ (host.getUniqueId(), fourCharacterCode ("BRNK"));
    EXPECT_EQ (host.getVersion(), 65595) << "1.0.59 as 1 * 65536 + 0 * 256 + 59";

    // Names, vendor version and category are asked only after effOpen.
    host.open();
    EXPECT_EQ (host.getEffectName(), "Rimo Digital Brink");
    EXPECT_EQ (host.getProductName(), "Rimo Digital Brink");
    EXPECT_EQ (host.getVendorName(), "Rimo Digital");
    EXPECT_EQ (host.getVendorVersion(), 65595);
    EXPECT_EQ (host.getCategory(), 1) << "an effect";
    // The pins of a stereo limiter: hosts that wire pins by count route a stereo
    // track straight through.
    EXPECT_EQ (host.getNumInputs(), 2);
    EXPECT_EQ (host.getNumOutputs(), 2);
    EXPECT_EQ (host.getSpeakerArrangement(), std::pair (2, 2));
    EXPECT_TRUE (host.canProcessReplacing());
    EXPECT_TRUE (host.storesStateInChunks());
}

TEST (Vst2ModuleTest, AnswersCapabilitiesAndVendorCalls)
{
    const struct
    {
        const char* capability;
        int answer;
    } capabilities[] = {
        { "wantsChannelCountNotifications", 1 },
        { "WantsChannelCountNotifications", 0 },
        { "wantsChannelCountNotification", 0 },
        { "wantsChannelCountNotificationsToo", 0 },
        { "receiveVstMidiEvent", -1 },
        { "sendVstMidiEvent", -1 },
        { "receiveVstTimeInfo", 1 },
        { "noSuchCapability", 0 },
        { "", 0 },
    };

    // Matching is exact: a change of case, a letter short or extra, and the empty string all get 0
    // (unknown). Only the two MIDI capabilities are refused with -1.
    const auto host = startedModule();
    for (const auto& c : capabilities)
        EXPECT_EQ (host->canDo (c.capability), c.answer) << '"' << c.capability << '"';

    // Calls of other vendors' meanings, clear of the codes JUCE answers itself.
    char buffer[64] = {};
    const struct
    {
        int index;
        std::intptr_t value;
        void* pointer;
        float opt;
    } vendorCalls[] = {
        { 0, 0, nullptr, 0.0f },
        { fourCharacterCode ("RIMO"), fourCharacterCode ("BRNK"), buffer, 1.0f },
        { -1, -1, buffer, -1.0f },
    };
    for (const auto& c : vendorCalls)
        EXPECT_EQ (host->vendorSpecific (c.index, c.value, c.pointer, c.opt), 0) << c.index;
}

TEST (Vst2ModuleTest, DelaysAnImpulseByTheInitialDelayItReports)
{
    const struct
    {
        float sampleRateHz;
        int blockSize;
    } cases[] = {
        { 48000.0f, 1 },
        { 48000.0f, 441 },
        { 48000.0f, 512 },
        { 44100.0f, 512 },
        { 96000.0f, 64 },
    };

    for (const auto& c : cases)
    {
        const auto host = startedModule (c.sampleRateHz, c.blockSize);
        const auto reported = host->getInitialDelay();
        EXPECT_EQ (impulseDelays (*host, c.blockSize), std::vector ({ reported, reported }))
            << c.sampleRateHz << " Hz in blocks of " << c.blockSize;
    }
}

TEST (Vst2ModuleTest, ReportsTheLimiterLatencyOfItsSettings)
{
    // Expected delays in samples at 48 kHz; 0 where only the measurement decides.
    const struct
    {
        int oversampling;
        float lookAheadMs;
        int expectedDelay;
    } cases[] = {
        { 4, 7.5f, 542 },
        { 1, 7.5f, 360 },
        { 1, 0.0f, 3 },
        { 2, 7.5f, 0 },
        { 3, 1.0f, 0 },
    };

    for (const auto& c : cases)
    {
        // Oversampling goes to index 7 and look-ahead to index 4 before resume. At 48 kHz, 7.5 ms
        // is 360 samples, the delay expected with oversampling off.
        const auto host = startedModule (48000.0f, 512, { { 7, oversamplingBy (c.oversampling) }, { 4, lookAheadOf (c.lookAheadMs) } });
        const auto reported = host->getInitialDelay();
        // A zero expectedDelay skips the fixed figure, but the measured delay must still match
        // whatever is reported.
        if (c.expectedDelay > 0)
        {
            EXPECT_EQ (reported, c.expectedDelay) << c.oversampling << "x, " << c.lookAheadMs << " ms";
        }
        EXPECT_EQ (impulseDelays (*host, 512), std::vector ({ reported, reported }))
            << c.oversampling << "x, " << c.lookAheadMs << " ms";
    }
}

TEST (Vst2ModuleTest, ReportsAChangedLatencyOnTheNextResume)
{
    const auto host = startedModule();
    // The defaults, 4x oversampling and 7.5 ms look-ahead, report 542 samples, as the first case
    // of the previous test expects.
    ASSERT_EQ (host->getInitialDelay(), 542);

    // A host reads the delay on resume; a change waiting for the next block counts.
    host->setParameter (7, oversamplingBy (1));
    host->suspend();
    host->resume();
    EXPECT_EQ (host->getInitialDelay(), 360);
    EXPECT_EQ (impulseDelays (*host, 512), std::vector ({ 360, 360 }));

    host->suspend();
    // With oversampling still off, doubling the rate doubles the look-ahead in samples, from 360
    // to 720.
    host->setSampleRate (96000.0f);
    host->resume();
    EXPECT_EQ (host->getInitialDelay(), 720) << "7.5 ms at 96 kHz";
    EXPECT_EQ (impulseDelays (*host, 512), std::vector ({ 720, 720 }));
}

TEST (Vst2ModuleTest, ReportsTheLatencyOfAStateLoadedBeforeAResumeAndPlaysItsFirstBlock)
{
    const struct
    {
        int from;
        int to;
        int expectedDelay;
    } cases[] = {
        { 4, 1, 360 },
        { 1, 4, 542 },
        { 4, 4, 542 },
    };

    for (const auto& c : cases)
    {
        // loaded only supplies a chunk holding the target factor. host runs one block at the
        // starting factor, so its processing is live before the chunk arrives.
        const auto loaded = startedModule (48000.0f, 512, { { 7, oversamplingBy (c.to) } });
        const auto host = startedModule (48000.0f, 512, { { 7, oversamplingBy (c.from) } });
        host->processReplacing (silence (*host, 512));

        host->suspend();
        // The chunk goes in between suspend and resume, so that resume is the first point at which
        // the loaded settings can set the latency.
        host->setChunk (loaded->getChunk());
        host->resume();
        EXPECT_EQ (host->getInitialDelay(), c.expectedDelay) << c.from << "x to " << c.to << "x";

        // An impulse early in the first block comes out where the delay says.
        constexpr int impulseAt = 100;
        auto input = silence (*host, 2048);
        input[0][impulseAt] = 0.25f;
        const auto output = processInBlocks (*host, input, 512);
        EXPECT_EQ ((int) loudestSample (output[0]), impulseAt + c.expectedDelay) << c.from << "x to " << c.to << "x";
        // 0.25 at the -1 dB output level is about 0.223. The check passes only if the impulse in
        // the very first block is not attenuated below 0.2.
        EXPECT_GT (output[0][impulseAt + (std::size_t) c.expectedDelay], 0.2f) << "at the output level of -1 dB: " << c.from << "x to " << c.to << "x";
    }
}

namespace
{
    // How an audio editor applies an effect: blocks of 8192 with an impulse every
    // 16 384 frames. The delay of each impulse.
    std::vector<int> delaysOfSpacedImpulses (Vst2Host& host)
    {
        // Impulses at 100, 16484 and 32868 in 49152 samples, exactly six blocks of 8192. Each
        // 16384-sample window begins on a spacing boundary, so a delay must stay under 16284
        // samples to land in its own window.
        constexpr int spacing = 16384, offset = 100, numImpulses = 3;
        auto input = silence (host, spacing * numImpulses);
        for (int i = 0; i < numImpulses; ++i)
            input[0][(std::size_t) (i * spacing + offset)] = 0.25f;

        const auto output = processInBlocks (host, input, 8192);
        std::vector<int> delays;
        for (int i = 0; i < numImpulses; ++i)
        {
            const auto begin = output[0].begin() + i * spacing;
            const std::vector<float> window (begin, begin + spacing);
            delays.push_back ((int) loudestSample (window) - offset);
        }
        return delays;
    }

    std::vector<char> chunkOf (const std::vector<ParameterValue>& parameters)
    {
        // The temporary instance is destroyed at the end of the statement; its chunk is returned
        // as a copy before then.
        return startedModule (48000.0f, 512, parameters)->getChunk();
    }
} // namespace

// Some hosts send the track's rate and their block size while the effect runs,
// then read the latency and process at once.
TEST (Vst2ModuleTest, TakesARateAndBlockSizeSentWhileResumedFromTheNextBlock)
{
    const struct
    {
        float sampleRateHz;
        int expectedDelay;
    } rates[] = { { 44100.0f, 498 }, { 48000.0f, 542 }, { 96000.0f, 1082 } };

    for (const auto& rate : rates)
    {
        for (const bool whileResumed : { false, true })
        {
            // Sent before: the rate and 8192 go in at startup. Sent while resumed: the host starts
            // at 44.1 kHz in blocks of 512, runs a block, then sends both without a suspend.
            auto host = startedModule (whileResumed ? 44100.0f : rate.sampleRateHz, whileResumed ? 512 : 8192);
            if (whileResumed)
            {
                host->processReplacing (silence (*host, 512));
                host->setSampleRate (rate.sampleRateHz);
                host->setBlockSize (8192);
            }

            const auto context = std::to_string ((int) rate.sampleRateHz) + (whileResumed ? " Hz, sent while resumed" : " Hz, sent before");
            // The latency is read right after the calls, with no block in between. The blocks that
            // follow are 8192 long, past the 512 first declared, so both values must have taken
            // effect.
            EXPECT_EQ (host->getInitialDelay(), rate.expectedDelay) << context;
            EXPECT_EQ (delaysOfSpacedImpulses (*host), std::vector<int> (3, rate.expectedDelay)) << context;
        }
    }
}

// The latency a host reads right after a change is the delay of every block from
// the next one on, whether it suspended around the change or not.
TEST (Vst2ModuleTest, ReportsALatencyChangeBeforeTheNextBlock)
{
    const struct
    {
        const char* change;
        std::vector<ParameterValue> from;
        // Runs on an instance started with from. The chunk case builds its chunk once, when the
        // array is initialised, from a separate instance.
        std::function<void (Vst2Host&)> apply;
        // Look-ahead of 15 ms adds 360 samples at 48 kHz to the default 542, giving 902. The chunk
        // case has oversampling off and 15 ms, giving 720. Program 0 returns to the defaults and
        // 542.
        int expectedDelay;
    } changes[] = {
        { "oversampling 4x to off", {}, [] (Vst2Host& h) { h.setParameter (7, oversamplingBy (1)); }, 360 },
        { "oversampling off to 4x", { { 7, oversamplingBy (1) } }, [] (Vst2Host& h) { h.setParameter (7, oversamplingBy (4)); }, 542 },
        { "look-ahead 7.5 to 15 ms", {}, [] (Vst2Host& h) { h.setParameter (4, lookAheadOf (15.0f)); }, 902 },
        { "a chunk holding both", {}, [chunk = chunkOf ({ { 7, oversamplingBy (1) }, { 4, lookAheadOf (15.0f) } })] (Vst2Host& h) { h.setChunk (chunk); }, 720 },
        { "the Reset program", { { 7, oversamplingBy (1) } }, [] (Vst2Host& h) { h.setProgram (0); }, 542 },
    };

    for (const auto& c : changes)
    {
        for (const bool whileResumed : { false, true })
        {
            const auto context = std::string (c.change) + (whileResumed ? ", while resumed" : ", while suspended");
            auto host = startedModule (48000.0f, 8192, c.from);
            // One block runs before the change, so the change lands on a processing instance.
            // callsBefore marks where callbacks caused by the change begin.
            host->processReplacing (silence (*host, 8192));
            const auto callsBefore = host->getCallbacks().size();

            if (! whileResumed)
                host->suspend();
            c.apply (*host);
            if (! whileResumed)
                host->resume();

            EXPECT_EQ (host->getInitialDelay(), c.expectedDelay) << context;
            EXPECT_EQ (delaysOfSpacedImpulses (*host), std::vector<int> (3, c.expectedDelay)) << context;
            // Only a change made while resumed must send audioMasterIOChanged, since the suspended
            // case rereads the latency on resume.
            if (whileResumed)
            {
                EXPECT_TRUE (host->waitForCallback (Vst2Host::ioChangedOpcode, callsBefore)) << context;
            }
        }
    }
}

// A host that keeps its own copy of the values (Ardour sends program 0 and then the
// chunk when it reloads a session) reads them again after a chunk.
TEST (Vst2ModuleTest, AsksTheHostToReadItsValuesAgainAfterAChunk)
{
    // Input level 0.25 and 2x oversampling both differ from the defaults, so reading them back
    // shows the chunk was applied.
    const auto chunk = chunkOf ({ { 0, 0.25f }, { 7, oversamplingBy (2) } });
    const auto host = startedModule();
    // Program 0 goes first, then the chunk, which must win over the program's values.
    host->setProgram (0);
    const auto callsBefore = host->getCallbacks().size();

    host->setChunk (chunk);

    // waitForCallback runs the effect's messages, so a notice posted to its own message thread
    // still arrives.
    EXPECT_TRUE (host->waitForCallback (Vst2Host::updateDisplayOpcode, callsBefore));
    EXPECT_FLOAT_EQ (host->getParameter (0), 0.25f);
    EXPECT_FLOAT_EQ (host->getParameter (7), oversamplingBy (2));
}

// A program the host chooses (Ardour's preset menu sends effSetProgram): the values
// the host reads are the ones the effect runs, it heard no gestures, which it
// would record as automation, and its own edit afterwards is applied.
TEST (Vst2ModuleTest, AProgramTheHostChoosesIsWhatItReadsAndNoGesture)
{
    const auto presets = test::PrivateUserFolder::get() / "Rimo Digital" / "Brink" / "Presets";
    std::filesystem::create_directories (presets);
    // Parameter ids 1 and 2 in the preset are output level and attack, which must read back as
    // -3.00 dB and 33.00 ms once the preset is chosen.
    std::ofstream (presets / "Loud.xml") << "<Preset><ParameterSettings><Parameter id=\"1\" value=\"-3\"/>"
                                            "<Parameter id=\"2\" value=\"33\"/></ParameterSettings><CustomData/></Preset>";
    const auto host = startedModule();
    // dBFS of the loudest sample of channel 0 in the second half of 24000 samples of the loud
    // sine. A peak of about 0.708 gives -3 dB; 0.891 gives -1 dB.
    const auto peakOfTheOutput = [&host] {
        return 20.0f * std::log10 (peakLevelFrom (processInBlocks (*host, loudSine (*host, 24000), 512)[0], 12000));
    };
    const auto callsBefore = host->getCallbacks().size();

    // Program 1 must be the preset written above; program 0 is Reset.
    host->setProgram (1);

    EXPECT_EQ (host->getProgramName(), "Loud");
    EXPECT_EQ (host->getParameterText (1), "-3.00 dB");
    EXPECT_EQ (host->getParameterText (2), "33.00 ms");
    EXPECT_NEAR (peakOfTheOutput(), -3.0f, 0.2f);
    EXPECT_TRUE (host->waitForCallback (Vst2Host::updateDisplayOpcode, callsBefore));
    const auto callbacks = host->getCallbacks();
    // Only callbacks after callsBefore are checked, so the ones from startup don't count.
    EXPECT_TRUE (std::none_of (callbacks.begin() + (std::ptrdiff_t) callsBefore, callbacks.end(),
                               [] (const auto& callback) { return callback.isParameterNotification(); }));

    // Setting output level back to its default is the host's own edit after the program, and it
    // must change both the text and the audio.
    host->setParameter (1, parameterCases[1].defaultValue);
    EXPECT_EQ (host->getParameterText (1), "-1.00 dB");
    EXPECT_NEAR (peakOfTheOutput(), -1.0f, 0.2f);
}

namespace
{
    using test::MissingInput;

    // The input as the effect is to hear it: what is missing is silent.
    Channels heardInput (Channels input, MissingInput missing)
    {
        // Takes the input by value, so the caller's copy still feeds the block pointers unchanged.
        if (missing == MissingInput::array)
            for (auto& channel : input)
                std::fill (channel.begin(), channel.end(), 0.0f);
        else if (missing == MissingInput::firstChannel)
            std::fill (input[0].begin(), input[0].end(), 0.0f);
        return input;
    }

    int countUnwrittenOrNonFinite (const std::vector<float>& channel, int numSamples)
    {
        // Counts NaN and infinity in the first numSamples. The caller fills the outputs with NaN
        // first, so a sample the effect never wrote is counted too.
        return (int) std::count_if (channel.begin(), channel.begin() + numSamples, [] (float x) { return ! std::isfinite (x); });
    }
} // namespace

// Hosts that break the rules: blocks longer than they declared, a maximum of 0 or
// one no set-up can plan for, the same output buffer for both channels, no input
// array or a null input channel. Each comes out as the same audio, with what is
// missing silent, in short blocks does.
TEST (Vst2ModuleTest, ProcessesBlocksLongerThanDeclaredLikeShortOnes)
{
    const struct
    {
        int declared;
        int blockLength;
        bool repeatedOutput;
        MissingInput missing;
    } cases[] = {
        { 256, 1024, false, MissingInput::none },
        { 0, 512, false, MissingInput::none },
        { 512, 2048, true, MissingInput::none },
        { 512, 512, false, MissingInput::none },
        { 0x7fffffff, 4096, false, MissingInput::none },
        { 512, 512, false, MissingInput::array },
        { 512, 4096, false, MissingInput::array },
        { 512, 512, false, MissingInput::firstChannel },
        { 256, 1024, true, MissingInput::firstChannel },
    };

    // 32768 samples divide evenly by every block length in cases, so no block runs past the
    // buffers. The fixed seed and a ±2 range give the same input each run, loud enough to drive
    // the limiter.
    constexpr int length = 8 * 4096;
    std::mt19937 random (5);
    std::uniform_real_distribution<float> amplitude (-2.0f, 2.0f);
    Channels input (2, std::vector<float> (length));
    for (auto& channel : input)
        for (auto& sample : channel)
            sample = amplitude (random);

    for (const auto& c : cases)
    {
        // The reference is a fresh instance declared for 256 and fed blocks of 256, with the
        // missing parts already silent. Each case is compared with rule-keeping processing of what
        // the effect should hear.
        const auto reference = processInBlocks (*startedModule (48000.0f, 256), heardInput (input, c.missing), 256);
        const auto host = startedModule (48000.0f, c.declared);
        auto in = input;
        // Outputs start at 0.5, so a sample left unwritten would differ from the reference.
        Channels out (2, std::vector<float> (length, 0.5f));

        for (int start = 0; start < length; start += c.blockLength)
        {
            // A null first pointer or a null array is how missing input reaches the effect. A
            // repeated output points both channels at out[0].
            float* inputs[] = { c.missing == MissingInput::firstChannel ? nullptr : in[0].data() + start, in[1].data() + start };
            float* outputs[] = { out[0].data() + start, (c.repeatedOutput ? out[0] : out[1]).data() + start };
            host->processReplacing (c.missing == MissingInput::array ? nullptr : inputs, outputs, c.blockLength);
        }

        // A repeated buffer ends up holding the last channel written to it.
        for (std::size_t channel = c.repeatedOutput ? 1 : 0; channel < 2; ++channel)
        {
            // With both outputs in out[0], only channel 1 is compared, against out[0].
            const auto& compared = c.repeatedOutput ? out[0] : out[channel];
            float largestDifference = 0.0f;
            for (std::size_t i = 0; i < (std::size_t) length; ++i)
                largestDifference = std::max (largestDifference, std::abs (compared[i] - reference[channel][i]));

            EXPECT_LT (largestDifference, 1.0e-5f) << "declared " << c.declared << ", blocks of " << c.blockLength
                                                   << ", " << c.missing << ", channel " << channel;
        }
    }
}

TEST (Vst2ModuleTest, ABlockAfterASuspendIsSilenceAndChangesNothing)
{
    const auto host = startedModule();
    // One block makes the instance live before the suspend.
    host->processReplacing (silence (*host, 512));
    host->suspend();

    auto in = silence (*host, 512);
    in[0][0] = 1.0f;
    Channels out (2, std::vector<float> (512, 0.5f));
    float* inputs[] = { in[0].data(), in[1].data() };
    float* outputs[] = { out[0].data(), out[1].data() };
    // The outputs hold 0.5 and the input an impulse, yet every output sample must come back 0.
    host->processReplacing (inputs, outputs, 512);
    EXPECT_EQ (out, silence (*host, 512));

    host->resume();
    // The impulse sent while suspended must leave no trace: after resume the delay is still the
    // default 542.
    EXPECT_EQ (impulseDelays (*host, 512), std::vector ({ 542, 542 }));
}

// A host whose main thread suspends, resumes and changes the rate while its audio
// thread keeps processing: every block either plays or is silent, and once the
// calls stop the delay is the one the host reads.
TEST (Vst2ModuleTest, SuspendsResumesAndRateChangesFromAnotherThreadWhileBlocksRun)
{
    const auto host = startedModule();
    std::atomic<bool> playing { true };
    // The audio thread loops on one pair of buffers until playing turns false.
    std::thread audioThread ([&] {
        auto in = silence (*host, 1024);
        Channels out (2, std::vector<float> (1024));
        float* inputs[] = { in[0].data(), in[1].data() };
        float* outputs[] = { out[0].data(), out[1].data() };
        while (playing.load())
            host->processReplacing (inputs, outputs, 1024);
    });

    // Round 19 is the last and is odd, so the instance ends resumed at 48 kHz, which is why 542 is
    // expected.
    for (int round = 0; round < 20; ++round)
    {
        host->suspend();
        host->resume();
        host->setSampleRate (round % 2 == 0 ? 96000.0f : 48000.0f);
    }

    // Joining the audio thread before the checks means no block runs while they read the latency.
    playing = false;
    audioThread.join();

    EXPECT_EQ (host->getInitialDelay(), 542);
    EXPECT_EQ (impulseDelays (*host, 512), std::vector ({ 542, 542 }));
}

// A host whose main thread changes the processing format while its audio thread
// is inside a block: the block runs to its end with the size and buffers it began
// with, every sample of every output is written, and once the calls stop the
// delay is the one the host reads.
TEST (Vst2ModuleTest, FormatCallsFromAnotherThreadNeverTouchTheRunningBlock)
{
    const struct
    {
        const char* call;
        bool sharedOutput;
        std::function<void (Vst2Host&, int round)> send;
    } calls[] = {
        { "block size 512 and 3000", false, [] (Vst2Host& h, int round) { h.setBlockSize (round % 2 == 0 ? 512 : 3000); } },
        { "block size 512 and 3000, one output pointer", true, [] (Vst2Host& h, int round) { h.setBlockSize (round % 2 == 0 ? 512 : 3000); } },
        { "rate 48 and 96 kHz", false, [] (Vst2Host& h, int round) { h.setSampleRate (round % 2 == 0 ? 96000.0f : 48000.0f); } },
        { "suspend and resume", false, [] (Vst2Host& h, int round) { round % 2 == 0 ? h.suspend() : h.resume(); } },
    };
    // Also the declared maximum, so setBlockSize (512) drops the maximum below the length of the
    // block already running.
    constexpr int blockLength = 8192;

    for (const auto& c : calls)
    {
        const auto host = startedModule (48000.0f, blockLength);
        std::atomic<bool> playing { true };
        std::atomic<int> blocks { 0 };
        std::atomic<int> unwritten { 0 };
        std::thread audioThread ([&] {
            auto in = silence (*host, blockLength);
            // The impulse at 100 keeps the signal from being silent. Refilling with NaN before
            // each block makes any skipped sample add to unwritten.
            in[0][100] = in[1][100] = 0.25f;
            Channels out (2, std::vector<float> (blockLength));
            float* inputs[] = { in[0].data(), in[1].data() };
            float* outputs[] = { out[0].data(), (c.sharedOutput ? out[0] : out[1]).data() };
            while (playing.load())
            {
                for (auto& channel : out)
                    std::fill (channel.begin(), channel.end(), std::numeric_limits<float>::quiet_NaN());
                host->processReplacing (inputs, outputs, blockLength);
                // With a shared output only out[0] is counted, since both output pointers refer to
                // it.
                unwritten += countUnwrittenOrNonFinite (out[0], blockLength) + (c.sharedOutput ? 0 : countUnwrittenOrNonFinite (out[1], blockLength));
                ++blocks;
            }
        });

        const auto sendAndStop = [&] {
            int round = 0;
            // Runs at least 40 rounds and until 20 blocks have run. Odd rounds restore the start:
            // 3000 samples, 48 kHz, resumed. If the loop stopped after an even send, say round
            // 40's suspend with round now 41, round 41 is sent once more.
            for (; round < 40 || blocks.load() < 20; ++round)
                c.send (*host, round);
            if (round % 2 == 1)
                c.send (*host, round);

            playing = false;
            audioThread.join();
        };
        // Nothing can free a deadlocked call: the program ends with the reason.
        ASSERT_TRUE (test::finishesWithin (test::watchdogLimit, sendAndStop, [&c] {
            std::fprintf (stderr, "%s: the calls and the blocks wait on each other\n", c.call);
            std::abort();
        }));

        // Back where it started: 48 kHz, resumed, blocks of 8192 declared.
        host->setBlockSize (blockLength);
        // unwritten sums non-finite samples over every block the audio thread ran, so one skipped
        // sample anywhere fails the case.
        EXPECT_EQ (unwritten.load(), 0) << c.call << ", in " << blocks.load() << " blocks";
        EXPECT_EQ (host->getInitialDelay(), 542) << c.call;
        EXPECT_EQ (delaysOfSpacedImpulses (*host), std::vector<int> (3, 542)) << c.call;
    }
}

TEST (Vst2ModuleTest, AnEditorRectangleQueryWithoutAPointerAnswersNothing)
{
    const auto host = startedModule();
    // With a null pointer there is nowhere to put a rectangle, and the call must return 0.
    EXPECT_EQ (host->dispatchUnchecked (effEditGetRect, 0, 0, nullptr, 0.0f), 0);
}

TEST (Vst2ModuleTest, LimitsALoudSineToTheOutputLevel)
{
    const auto host = startedModule();

    // The output level of -1 dB is the ceiling.
    constexpr int length = 48000;
    const auto output = processInBlocks (*host, loudSine (*host, length), 512);

    // 10^(-1/20) is about 0.891. From sample 24000 on, the peak must lie between 0.9 and 1.01
    // times that.
    const auto ceiling = std::pow (10.0f, -1.0f / 20.0f);
    for (std::size_t c = 0; c < 2; ++c)
    {
        const auto peak = peakLevelFrom (output[c], length / 2);
        EXPECT_LE (peak, ceiling * 1.01f) << "channel " << c;
        EXPECT_GE (peak, ceiling * 0.9f) << "channel " << c;
    }
}

TEST (Vst2ModuleTest, TakesMatchingMonoAndStereoArrangementsOnly)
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
        // A fresh instance per case, opened but not resumed. A refused arrangement must leave the
        // default of 2 in and 2 out.
        Vst2Host host (BRINK_VST2_MODULE);
        host.open();
        EXPECT_EQ (host.setSpeakerArrangement (c.inputs, c.outputs), c.accepted) << c.inputs << " to " << c.outputs;
        const auto expected = c.accepted ? std::pair (c.inputs, c.outputs) : std::pair (2, 2);
        EXPECT_EQ (host.getSpeakerArrangement(), expected) << c.inputs << " to " << c.outputs;
    }
}

TEST (Vst2ModuleTest, KeepsEachChannelToItself)
{
    // Quiet noise passes the limiter without oversampling untouched: each output
    // channel is its own input channel, delayed by the initial delay and scaled by
    // the output level (-1 dB).
    const struct
    {
        const char* name;
        int arrangedChannels;
        float gains[2];
    } cases[] = {
        { "stereo", 2, { 1.0f, 1.0f } },
        { "left only", 2, { 1.0f, 0.0f } },
        { "right only", 2, { 0.0f, 1.0f } },
        { "mono", 1, { 1.0f, 0.0f } },
    };
    constexpr int length = 8192;
    const auto outputLevel = std::pow (10.0f, -1.0f / 20.0f);

    for (const auto& c : cases)
    {
        Vst2Host host (BRINK_VST2_MODULE);
        host.open();
        ASSERT_TRUE (host.setSpeakerArrangement (c.arrangedChannels, c.arrangedChannels)) << c.name;
        host.setSampleRate (48000.0f);
        host.setBlockSize (512);
        // Oversampling off, so the output is only a delay and a gain. Seed 5 gives every case the
        // same noise.
        host.setParameter (7, oversamplingBy (1));
        host.resume();

        std::mt19937 random (5);
        std::uniform_real_distribution<float> noise (-0.1f, 0.1f);
        auto input = silence (host, length);
        for (std::size_t channel = 0; channel < 2; ++channel)
            for (auto& sample : input[channel])
                sample = c.gains[channel] * noise (random);
        const auto output = processInBlocks (host, input, 512);
        // Read after processing. Output sample i + delay is compared with input i for every i that
        // fits in 8192 samples, so the last delay samples of input go unchecked.
        const auto delay = (std::size_t) host.getInitialDelay();

        for (std::size_t channel = 0; channel < 2; ++channel)
        {
            float largestError = 0.0f;
            for (std::size_t i = 0; i + delay < (std::size_t) length; ++i)
                largestError = std::max (largestError, std::abs (output[channel][i + delay] - outputLevel * input[channel][i]));
            EXPECT_LE (largestError, 1.0e-5f) << c.name << ", channel " << channel;
        }
    }
}

TEST (Vst2ModuleTest, ListsTheLimiterParametersByIndex)
{
    const auto host = startedModule();
    // ASSERT ends the test before parameterCases is indexed against a different count.
    ASSERT_EQ (host->getNumParameters(), numParameterCases);

    for (int i = 0; i < numParameterCases; ++i)
    {
        const auto& c = parameterCases[i];
        EXPECT_EQ (host->getParameterName (i), c.name) << i;
        EXPECT_EQ (host->getParameterLabel (i), c.label) << c.name;
        EXPECT_EQ (host->canBeAutomated (i), c.automatable) << c.name;
        EXPECT_NEAR (host->getParameter (i), c.defaultValue, 1.0e-6f) << c.name;
        EXPECT_EQ (host->getParameterText (i), c.defaultText) << c.name;

        // Each parameter keeps otherValue for the rest of the loop, so later indices are checked
        // with earlier ones changed.
        host->setParameter (i, c.otherValue);
        EXPECT_NEAR (host->getParameter (i), c.otherValue, 1.0e-6f) << c.name;
        EXPECT_EQ (host->getParameterText (i), c.otherText) << c.name;
    }
    EXPECT_FALSE (toldTheHostAboutParameters (*host)) << "host automation is not echoed back";
}

TEST (Vst2ModuleTest, ParameterQueriesOutsideTheListAreHarmless)
{
    const auto host = startedModule();
    // Indices -1, 9 and 109: below the range, one past its end, and far beyond it.
    for (const int index : { -1, host->getNumParameters(), host->getNumParameters() + 100 })
    {
        host->setParameter (index, 0.5f);
        EXPECT_EQ (host->getParameter (index), 0.0f) << index;
        EXPECT_EQ (host->getParameterName (index), "") << index;
        EXPECT_EQ (host->getParameterText (index), "") << index;
        EXPECT_EQ (host->getParameterLabel (index), "") << index;
        EXPECT_FALSE (host->canBeAutomated (index)) << index;
    }
}

TEST (Vst2ModuleTest, TakesAParameterTextThatIsNoUtf8UpToItsBadByte)
{
    const auto host = startedModule();

    // 0x80 cannot begin a UTF-8 sequence, so only "12" is readable. The 200000-byte tail after it
    // must not stop the value from being taken.
    EXPECT_TRUE (host->setParameterFromText (0, "12\x80" + std::string (200000, 'B')));
    EXPECT_EQ (host->getParameterText (0), "12.00 dB");
}

// A host's text entry goes through effString2Parameter.
TEST (Vst2ModuleTest, TypedValueTextsGiveValuesTheParameterCanHold)
{
    // A fresh instance per text, so each result starts from the default output level.
    for (const auto& c : test::typedOutputLevelTexts)
    {
        const auto host = startedModule();
        host->setParameterFromText (1, c.text);
        EXPECT_FLOAT_EQ (host->getParameter (1), c.hostValue) << '"' << c.text << '"';
    }
}

TEST (Vst2ModuleTest, ChunkRestoresParametersAndPresetNameInASecondInstance)
{
    const auto first = startedModule();
    const auto second = startedModule();

    for (int i = 0; i < numParameterCases; ++i)
        first->setParameter (i, parameterCases[i].otherValue);
    // Twelve bytes, the last two encoding one character beyond ASCII.
    const std::string presetName = "Mastering \xc3\xbc"; // UTF-8 beyond ASCII
    first->setProgramName (presetName);

    const auto stored = first->getChunk();
    // 12 bytes of header, at least 8 more, then the 4-byte length and the name: at least 36 bytes
    // for this name.
    ASSERT_GE (stored.size(), 12u + 8u + 4u + presetName.size());
    EXPECT_EQ (std::string (stored.data(), 12), std::string ("OMIRKNRB\x3b\x00\x01\x00", 12))
        << "magic, product code and version 1.0.59, little-endian";
    EXPECT_EQ (presetNameAtTheEndOf (stored, presetName.size()), presetName);
    EXPECT_EQ (first->getChunk (true), stored) << "the program chunk is the same chunk";

    second->setChunk (stored);
    for (int i = 0; i < numParameterCases; ++i)
    {
        // Host values are compared exactly, not within a tolerance, so the chunk must carry them
        // without rounding.
        EXPECT_EQ (second->getParameter (i), first->getParameter (i)) << parameterCases[i].name;
        EXPECT_EQ (second->getParameterText (i), parameterCases[i].otherText) << parameterCases[i].name;
    }
    EXPECT_EQ (second->getChunk(), stored) << "the preset name came back with the parameters";
    EXPECT_FALSE (toldTheHostAboutParameters (*second)) << "restoring state tells the host nothing";
}

TEST (Vst2ModuleTest, TakesAChunkWhoseNameIsNoUtf8AndGivesTheNameBackRepaired)
{
    const auto donor = startedModule();
    const auto receiver = startedModule();
    for (int i = 0; i < numParameterCases; ++i)
        donor->setParameter (i, parameterCases[i].otherValue);

    // The donor's chunk ends in its four-byte name length and "Reset".
    const auto good = donor->getChunk();
    ASSERT_EQ (presetNameAtTheEndOf (good, 5), "Reset");
    // Drops the last 9 bytes, the 4-byte length and the 5 bytes of "Reset", leaving the state up
    // to the name's tag.
    const std::vector<char> state (good.begin(), good.end() - 9);
    // Appends a length field and the name. The bad name stores 200002; the repaired one stores
    // 200004, because U+FFFD takes three bytes where the bad byte took one.
    auto named = [&state] (const std::string& name) {
        auto chunk = state;
        const auto length = (std::int32_t) name.size();
        chunk.insert (chunk.end(), (const char*) &length, (const char*) &length + 4); // little-endian on every host we build for
        chunk.insert (chunk.end(), name.begin(), name.end());
        return chunk;
    };

    const std::string tail (200000, 'B');
    // The parameters must still load from a chunk whose name fails UTF-8, and the name must come
    // back repaired.
    receiver->setChunk (named ("A\x80" + tail));

    for (int i = 0; i < numParameterCases; ++i)
        EXPECT_EQ (receiver->getParameterText (i), parameterCases[i].otherText) << parameterCases[i].name;
    EXPECT_EQ (receiver->getChunk(), named ("A\xef\xbf\xbd" + tail))
        << "the chunk comes back with the name as valid UTF-8, a U+FFFD in place of the bad byte";
}

TEST (Vst2ModuleTest, DamagedOrForeignChunksChangeNothing)
{
    const auto donor = startedModule();
    const auto receiver = startedModule();
    for (int i = 0; i < numParameterCases; ++i)
        donor->setParameter (i, parameterCases[i].otherValue);
    const auto good = donor->getChunk();
    // The receiver's own default chunk; each bad chunk must leave it byte for byte as it was.
    const auto before = receiver->getChunk();
    ASSERT_GE (good.size(), 12u);

    auto otherProduct = good;
    // Alters the fifth byte, inside the part of the header the chunk test calls the product code.
    otherProduct[4] = 'X';
    std::vector<char> noise (300);
    // A fixed byte pattern, so the noise case is the same every run.
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = (char) (i * 7);

    const struct
    {
        const char* what;
        std::vector<char> chunk;
    } cases[] = {
        { "an empty chunk", {} },
        { "a magic alone", { good.begin(), good.begin() + 4 } },
        { "a header alone", { good.begin(), good.begin() + 12 } },
        { "half a chunk", { good.begin(), good.begin() + (std::ptrdiff_t) good.size() / 2 } },
        { "a chunk short of its last byte", { good.begin(), good.end() - 1 } },
        { "another product's chunk", otherProduct },
        { "noise", noise },
    };

    for (const auto& c : cases)
    {
        // Every case goes to the same receiver, so a change left behind by one also fails the
        // cases after it.
        receiver->setChunk (c.chunk);
        EXPECT_EQ (receiver->getChunk(), before) << c.what;
    }
    // No rejected chunk may send a parameter notice.
    EXPECT_FALSE (toldTheHostAboutParameters (*receiver));
}

TEST (Vst2ModuleTest, InstancesOpenAndCloseInAnyOrder)
{
    auto first = startedModule();
    auto second = startedModule (44100.0f, 256);
    const auto third = startedModule (96000.0f, 128);

    // Suspended and closed before its host is destroyed, so the destructor has nothing left to
    // suspend or close.
    first->suspend();
    first->close();
    first.reset();

    // The survivors keep processing, and one can be suspended and resumed at
    // another rate.
    EXPECT_EQ (impulseDelays (*second, 256), std::vector (2, second->getInitialDelay()));
    // The second instance, started at 44.1 kHz in blocks of 256, moves to 48 kHz. Its delay is
    // read again after the resume.
    second->suspend();
    second->setSampleRate (48000.0f);
    second->resume();
    EXPECT_EQ (impulseDelays (*second, 256), std::vector (2, second->getInitialDelay()));
    second.reset();

    // Once the second is gone, the third, started at 96 kHz in blocks of 128, still processes with
    // the delay it reports.
    EXPECT_EQ (impulseDelays (*third, 128), std::vector (2, third->getInitialDelay()));
}

} // namespace rimo
