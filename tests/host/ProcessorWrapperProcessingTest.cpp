/*
 * Tests ProcessorWrapper's processing path: copying buffers into signals, realigning a processor's
 * block delay, and reporting and changing latency, including from a second thread while blocks
 * run. It also covers silencing failed or mismatched blocks, filling a bus from short or narrow
 * results, flushing denormals and passing bypass. Helpers build impulses, feed a buffer through
 * processBlock in fixed-size chunks, and find non-zero or loudest samples. With these, a test
 * checks that an impulse at position p comes out at exactly p plus the delay. Most tests configure
 * a ScriptedProcessor's chunk size, block delay, latency and failure flags. One test drives a
 * Limiter through its parameters instead.
 */
#include "host/ProcessorWrapper.h"

#include "dsp/Limiter.h"
#include "tests/host/ProcessorWrapperTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace rimo
{
namespace
{
    using test::buses;
    using test::ScriptedProcessor;
    using test::wrap;

    // Channel c gets the value 1 + c, so channel 1 holds 2.0 and a test can tell whether channels
    // were swapped or duplicated.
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
        // One empty MidiBuffer serves every block; the output is shaped like the input.
        juce::AudioBuffer<float> output (input.getNumChannels(), input.getNumSamples());
        juce::MidiBuffer midi;
        int block = 0;

        for (int start = 0; start < input.getNumSamples(); start += blockSize, ++block)
        {
            // The last chunk can be shorter: 1500 samples in blocks of 512 run as 512, 512 and
            // 476.
            const auto length = std::min (blockSize, input.getNumSamples() - start);
            juce::AudioBuffer<float> chunk (input.getNumChannels(), length);
            for (int c = 0; c < input.getNumChannels(); ++c)
                chunk.copyFrom (c, 0, input, c, start, length);

            // Called with the block's index before that block is processed, so a test can alter
            // the processor for exactly one block.
            if (beforeBlock)
                beforeBlock (block);

            wrapper.processBlock (chunk, midi);

            for (int c = 0; c < input.getNumChannels(); ++c)
                output.copyFrom (c, start, chunk, c, 0, length);
        }

        return output;
    }

    // Returns the index of the largest magnitude, taking the first on ties; an empty channel gives
    // 0.
    int loudestSample (const juce::AudioBuffer<float>& signal, int channel)
    {
        const auto* samples = signal.getReadPointer (channel);
        const auto* loudest = std::max_element (samples, samples + signal.getNumSamples(),
                                                [] (float a, float b) { return std::abs (a) < std::abs (b); });
        return static_cast<int> (loudest - samples);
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
}

//==============================================================================
// Blocks, block delay and latency

TEST (ProcessorWrapperCopyTest, CopiesABufferIntoASignalOfItsOwn)
{
    // Zero channels and zero samples are included, so the copy must also handle empty buffers.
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
                // Writing into the signal and finding the buffer unchanged shows the samples were
                // copied, not shared.
                signal.getWritePointer (c)[0] = -1.0f;
                EXPECT_EQ (buffer.getSample (c, 0), static_cast<float> (c * 1000)) << "the signal owns its samples";
            }
        }
    }
}

// Block sizes run below, at and above the chunk size of 64, including sizes that are not multiples
// of it.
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
        // Reported latency is 63 + 10 = 73, the block delay plus the processor's own latency.
        EXPECT_EQ (wrapper->getLatencySamples(), 73) << blockSize;
        EXPECT_EQ (processor->getMaximumBlockSize(), blockSize);
        EXPECT_EQ (processor->getInputFormat().getNumChannels(), 2);
        EXPECT_EQ (processor->getInputFormat().sampleRate, 48000.0);

        const auto output = processInBlocks (*wrapper, impulse (2, 1500, 700), blockSize);
        // The impulse at 700 comes out at 700 + 63 = 763, so the wrapper realigns the block delay
        // and the extra 10 is only reported.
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
    // This first run primes the wrapper with the block delay of 63 and sets the reset count the
    // rest of the test compares against.
    processInBlocks (*wrapper, impulse (2, 1000, 0), 100);
    const auto resets = processor->resets;

    processor->blockDelay = 127;
    // The change to 127 is seen at the start of the next processBlock, before that block's audio
    // is processed.
    const auto output = processInBlocks (*wrapper, impulse (2, 1000, 300), 100);

    EXPECT_EQ (processor->resets, resets + 1);
    EXPECT_EQ (wrapper->getLatencySamples(), 127);
    // The impulse at 300 now comes out at 300 + 127 = 427.
    EXPECT_EQ (nonZero (output, 0), std::vector<int> { 427 });
}

// A host's message thread changing the latency while its audio thread plays: the
// host is told on the changing thread, the blocks follow, and once the changes
// stop the audio is exactly as late as the host was told last.
TEST_F (ProcessorWrapperTest, LatencyChangesFromAnotherThreadWhileBlocksRunEndAligned)
{
    const auto limiter = std::make_shared<audio::Limiter>();
    const auto wrapper = wrap (limiter);
    wrapper->prepareToPlay (48000.0, 256);

    std::atomic<bool> playing { true };
    // The audio thread processes silent blocks continuously, so parameter changes land at
    // arbitrary points between and during blocks.
    std::thread audioThread ([&] {
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;
        while (playing.load())
        {
            block.clear();
            wrapper->processBlock (block, midi);
        }
    });

    for (int round = 0; round < 200; ++round)
    {
        // The last round leaves oversampling at 4 and look-ahead at 3, though the assertions read
        // the final latency from the limiter instead.
        limiter->setParameterValue (audio::Limiter::oversamplingIndex, static_cast<float> (1 + round % 4), nullptr, true);
        limiter->setParameterValue (audio::Limiter::lookAheadTimeIndex, static_cast<float> (round % 7), nullptr, true);
    }

    playing = false;
    audioThread.join();

    const auto info = limiter->getLatencyInfo();
    // Once both threads are quiet, the reported latency must equal the limiter's current block
    // delay plus its latency.
    EXPECT_EQ (wrapper->getLatencySamples(), info.blockDelay + info.latency);
    const auto output = processInBlocks (*wrapper, impulse (2, 4096, 1000), 256);
    // Only the peak position is checked, because the limiter's output is compared by where its
    // loudest sample falls.
    EXPECT_EQ (loudestSample (output, 0), 1000 + wrapper->getLatencySamples());
}

// Whichever sees a change first, the block or the announcement from the changing
// thread, the output queues start over once for it: a second restart would drop
// a block delay's worth of audio.
TEST_F (ProcessorWrapperTest, EachLatencyChangeFromAnotherThreadRestartsTheQueuesOnce)
{
    const auto processor = std::make_shared<ScriptedProcessor>();
    processor->chunkSize = 64;
    processor->blockDelay = 63;
    const auto wrapper = wrap (processor);
    wrapper->prepareToPlay (48000.0, 64);
    const auto resetsBefore = processor->resets;

    std::atomic<bool> playing { true };
    std::atomic<int> blocks { 0 };
    std::thread audioThread ([&] {
        juce::AudioBuffer<float> block (2, 64);
        juce::MidiBuffer midi;
        while (playing.load())
        {
            block.clear();
            wrapper->processBlock (block, midi);
            ++blocks;
        }
    });

    constexpr int changes = 500;
    for (int change = 0; change < changes; ++change)
    {
        // The block delay alternates between 127 and 63, so every round is a real change that
        // needs exactly one restart.
        processor->blockDelay = change % 2 == 0 ? 127 : 63;
        wrapper->parameterChanged (0, 0.0f, nullptr);

        // Waiting for two blocks makes sure at least one block starts entirely after the change,
        // whichever block was already running.
        const auto seen = blocks.load();
        while (blocks.load() < seen + 2)
            std::this_thread::yield();
    }

    playing = false;
    audioThread.join();
    // 500 changes must give exactly 500 resets; a double restart for any change would raise the
    // count.
    EXPECT_EQ (processor->resets - resetsBefore, changes);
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
    // Block 2 covers samples 200 to 299, so this impulse falls in the block made to fail.
    input.setSample (0, 250, 1.0f); // in the failing block
    input.setSample (0, 1210, 1.0f);

    testing::internal::CaptureStderr();
    const auto output = processInBlocks (*wrapper, input, 100, [&] (int block) {
        if (block == 2)
            processor->failNextBlock = true;
    });
    // The failure's message reaches stderr exactly once and with nothing else.
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "scripted failure");

    // The failed impulse is gone, and the impulse at 1210 comes out at 1210 + 63 = 1273.
    EXPECT_EQ (nonZero (output, 0), std::vector<int> { 1273 }) << "later input comes out exactly as late as reported";
}

TEST_F (ProcessorWrapperTest, SilencesABlockWhoseChannelsDoNotMatchThePreparedFormat)
{
    const auto processor = std::make_shared<ScriptedProcessor>();
    const auto wrapper = wrap (processor);
    wrapper->prepareToPlay (48000.0, 64);
    // The bus layout is switched to three channels after preparing for stereo, so the next
    // three-channel block no longer matches the prepared format.
    ASSERT_TRUE (wrapper->setBusesLayout ({ { juce::AudioChannelSet::createLCR() }, { juce::AudioChannelSet::createLCR() } }));

    juce::AudioBuffer<float> block (3, 64);
    for (int c = 0; c < 3; ++c)
        juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.5f, 64);
    juce::MidiBuffer midi;
    wrapper->processBlock (block, midi);

    // Even though every input sample was 0.5, every channel comes out silent.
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

        // The left channel keeps its impulse at 10, while the right impulse moves from 10 to 60 so
        // the two channels can be told apart.
        auto block = impulse (2, 64, 10);
        block.setSample (1, 10, 0.0f);
        block.setSample (1, 60, 1.0f);
        juce::MidiBuffer midi;
        wrapper->processBlock (block, midi);

        // In the first case the single returned channel fills both sides, so the right side gets
        // the impulse at 10 and loses its own at 60. In the second case the result is 8 samples
        // short, so samples 56 to 63 are silent and the right impulse at 60 is lost.
        EXPECT_EQ (nonZero (block, 0), c.left) << c.what;
        EXPECT_EQ (nonZero (block, 1), c.right) << c.what;
    }
}

TEST_F (ProcessorWrapperTest, ProcessesWithDenormalsFlushedAndPassesBypass)
{
    const auto processor = std::make_shared<ScriptedProcessor>();
    const auto wrapper = wrap (processor);
    wrapper->prepareToPlay (48000.0, 64);
    // Recording the state beforehand checks that the wrapper restores the denormal setting after
    // the block rather than leaving flushing on.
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

    // Setting the flag first means it stays true only if the empty block never reaches the
    // processor.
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
    // Preparing under these buses gives one-channel input and output formats, without resetting
    // the processor or reporting its block delay of 16.
    wrapper->prepareToPlay (44100.0, 32);

    EXPECT_EQ (processor->getInputFormat().getNumChannels(), 1);
    EXPECT_EQ (processor->getOutputFormat().getNumChannels(), 1);
    EXPECT_EQ (processor->getOutputFormat().sampleRate, 44100.0);
    EXPECT_EQ (processor->resets, resets) << "no reset";
    EXPECT_EQ (wrapper->getLatencySamples(), 0) << "no latency report";

    auto block = impulse (1, 32, 3);
    juce::MidiBuffer midi;
    // No output is checked here; the test requires only that four blocks complete under these
    // formats.
    for (int i = 0; i < 4; ++i)
        wrapper->processBlock (block, midi);
}

} // namespace rimo
