// The audio thread writing to analysers while the message thread analyses, resets
// and prepares them. No windows: the program runs under ThreadSanitizer as well.
#include "editor/BaseAnalyzer.h"
#include "editor/LevelMeter.h"

#include "dsp/Limiter.h"
#include "framework/values/NumericFunctions.h"
#include "tests/support/SignalFormats.h"
#include "tests/support/Sine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

namespace rimo::editor
{
namespace
{
    using audio::Signal;
    using test::makeFormat;

    /** The message manager on the thread that runs the tests, which is then the
        message thread. */
    class MessageThreadEnvironment : public ::testing::Environment
    {
    public:
        void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
        void TearDown() override { juce.reset(); }

    private:
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
    };

    [[maybe_unused]] auto* const messageThread = ::testing::AddGlobalTestEnvironment (new MessageThreadEnvironment);

    /** Captures the standard error stream while alive and hands back what was
        written; sanitizer reports seen meanwhile are passed on. */
    class StderrCapture
    {
    public:
        StderrCapture() { ::testing::internal::CaptureStderr(); }

        std::string take()
        {
            auto text = ::testing::internal::GetCapturedStderr();
            std::cerr << text;
            return text;
        }
    };

    //==========================================================================
    // Every written sample carries its running number n (from 1) in channel 0, and
    // in channel 1 the same number, negated at the first sample of each written
    // block. A hop then shows whether samples went missing, came twice or came
    // from two places at once, and where blocks began.
    constexpr int numSamplesWritten = 1 << 20; // far below 2^24: every n is exact
    constexpr int blockSizes[] = { 1, 17, 64, 256, 480, 511, 1024, 2048 };

    /** The size of block b of a run: blockSizes over and over. */
    int blockSizeAt (int b)
    {
        return blockSizes[static_cast<std::size_t> (b) % std::size (blockSizes)];
    }

    /** Checks the numbering of every hop; counts what is wrong. Its numbers are
        read on the message thread, except the newest analysed one, which paces the
        writer. */
    class NumberingAnalyzer : public BaseAnalyzer
    {
    public:
        bool analyse (const Signal<float>& block, std::int64_t) override
        {
            ++numHops;
            const float* numbers = block.getReadPointer (0);
            const float* marks = block.getReadPointer (1);
            const int length = block.getNumSamples();

            if (block.getNumChannels() != 2 || length != getBlockSize())
                ++malformedHops;

            if (restarted ? marks[0] >= 0.0f || numbers[0] < nextNumber : numbers[0] != nextNumber)
                ++discontinuities;

            for (int i = 0; i < length; ++i)
                if (std::abs (marks[i]) != numbers[i] || (i > 0 && numbers[i] != numbers[i - 1] + 1.0f))
                    ++tornSamples;

            restarted = false;
            nextNumber = numbers[0] + static_cast<float> (length);
            newestAnalysed.store (static_cast<int> (numbers[length - 1]), std::memory_order_relaxed);

            // Now and then nothing to show, so the idle flag changes hands too.
            return numHops % 5 != 0;
        }

        /** After action, which empties the queue, the next hop may start at any
            later block, not just where the last ended. */
        void restart (const std::function<void()>& action)
        {
            action();
            restarted = true;
            newestAnalysed.store (newestWritten.load (std::memory_order_relaxed), std::memory_order_relaxed);
        }

        int numHops = 0;
        int malformedHops = 0;
        int discontinuities = 0;
        int tornSamples = 0;
        bool restarted = true;
        float nextNumber = 1.0f;
        /** The writer's pace: it stays a bounded number of samples ahead of the
            analysis (or of the last restart, which drops what was queued). Relaxed,
            so the pacing adds no ordering the analyser's own lock must provide. */
        std::atomic<int> newestAnalysed { 0 };
        std::atomic<int> newestWritten { 0 };
    };

    Signal<float> numberedBlock (int first, int length)
    {
        Signal<float> block (2, length);

        for (int i = 0; i < length; ++i)
        {
            const auto n = static_cast<float> (first + i);
            block.getWritePointer (0)[i] = n;
            block.getWritePointer (1)[i] = i == 0 ? -n : n;
        }

        return block;
    }
} // namespace

// The writer keeps at most half a second ahead of the analysis (it waits by
// itself; the analyser never makes it wait), so nothing may overflow.
TEST (BaseAnalyzerStressTest, WritesLoseNothingWhileTheTimerAnalysesResetsAndPrepares)
{
    NumberingAnalyzer analyzer;
    analyzer.prepare (makeFormat (2, 48000.0));
    std::atomic<bool> written { false };
    StderrCapture capture;

    std::thread audioThread ([&] {
        for (int next = 1, b = 0; next <= numSamplesWritten; ++b)
        {
            while (next - analyzer.newestAnalysed.load (std::memory_order_relaxed) > 24000)
                std::this_thread::yield();

            const int length = std::min (blockSizeAt (b), numSamplesWritten + 1 - next);
            EXPECT_EQ (analyzer.write (numberedBlock (next, length)), length);
            next += length;
            analyzer.newestWritten.store (next - 1, std::memory_order_relaxed);
        }

        written = true;
    });

    // The last quarter runs without restarts, so its numbering can be counted up.
    const auto restartsAllowed = [&] { return analyzer.newestWritten.load (std::memory_order_relaxed) < numSamplesWritten / 4 * 3; };

    for (int nextReset = 37, nextPrepare = 53; ! written.load();)
    {
        analyzer.timerCallback();

        if (! restartsAllowed())
            continue;

        if (analyzer.numHops >= nextReset)
        {
            analyzer.restart ([&] { analyzer.reset(); });
            nextReset = analyzer.numHops + 37;
        }

        if (analyzer.numHops >= nextPrepare)
        {
            const double sampleRate = nextPrepare % 2 == 0 ? 44100.0 : 48000.0;
            analyzer.restart ([&] { analyzer.prepare (makeFormat (2, sampleRate)); });
            nextPrepare = analyzer.numHops + 53;
        }
    }

    audioThread.join();
    analyzer.timerCallback();
    const auto printed = capture.take();

    EXPECT_GT (analyzer.numHops, 100);
    EXPECT_EQ (analyzer.malformedHops, 0);
    EXPECT_EQ (analyzer.discontinuities, 0);
    EXPECT_EQ (analyzer.tornSamples, 0);
    EXPECT_THAT (printed, ::testing::Not (::testing::HasSubstr (BaseAnalyzer::overflowMessage)));

    // The analysed hops and what they left queued end with the last number written.
    EXPECT_EQ (static_cast<std::int64_t> (analyzer.nextNumber) - 1 + analyzer.getNumQueuedSamples(), numSamplesWritten);
}

//==============================================================================
namespace
{
    /** A level meter that counts the hops it measures. */
    class CountingMeter : public LevelMeter
    {
    public:
        bool analyse (const Signal<float>& block, std::int64_t position) override
        {
            ++numHops;
            return LevelMeter::analyse (block, position);
        }

        int numHops = 0;
    };

    /** The editor's two meters on a limiter: the limiter writes to them on the audio
        thread, under its processing mutex, while the message thread adds and
        removes them as writers, analyses, resets and prepares them. */
    struct LimiterWithMeters
    {
        LimiterWithMeters()
        {
            gainMeter.setMeterScale (LevelMeter::gainChangeScale, -100.0f, -30.0f);

            for (auto* meter : { &outputMeter, &gainMeter })
            {
                meter->setCompactMode (true);
                meter->setSize (16, 200);
                meter->prepare (format);
            }
        }

        void attach()
        {
            limiter.addOutputWriter (&outputMeter);
            limiter.addGainChangeWriter (&gainMeter);
        }

        void detach()
        {
            limiter.removeOutputWriter (&outputMeter);
            limiter.removeGainChangeWriter (&gainMeter);
        }

        void runTimers()
        {
            outputMeter.timerCallback();
            gainMeter.timerCallback();
        }

        const audio::SignalFormat format = makeFormat (2, 48000.0);
        audio::Limiter limiter;
        CountingMeter outputMeter;
        CountingMeter gainMeter;
    };
} // namespace

TEST (BaseAnalyzerStressTest, MetersOnALimiterProcessingWhileTheMessageThreadWorks)
{
    LimiterWithMeters rig;
    ASSERT_TRUE (rig.limiter.setSignalFormats (rig.format, rig.format));
    rig.attach();
    std::atomic<bool> running { true };
    std::atomic<int> blocksProcessed { 0 };
    StderrCapture capture;

    // Twice full scale: the limiter lowers the gain by about 7 dB.
    std::thread audioThread ([&] {
        for (int b = 0; running.load(); ++b)
        {
            const int length = blockSizeAt (b);
            rig.limiter.processSignal (test::sine (2, length, 997.0 / 48000.0, 2.0f, b * 0.1), false);
            ++blocksProcessed;

            // Audio pace at most, so the queue stays far from an overflow.
            std::this_thread::sleep_for (std::chrono::microseconds (length * 1000 / 96));
        }
    });

    for (int round = 0; blocksProcessed.load() < 400; ++round)
    {
        rig.runTimers();

        if (round % 40 == 20)
            rig.detach();

        if (round % 40 == 30)
            rig.attach();

        if (round % 53 == 10)
            rig.outputMeter.reset();

        // Prepared for one channel now and then, as a format change can leave it
        // for a while: the meter then skips the limiter's stereo hops.
        if (round % 71 == 35)
            rig.gainMeter.prepare (round % 2 == 0 ? makeFormat (1, 48000.0) : rig.format);

        if (round % 89 == 44)
            rig.outputMeter.setOversamplingFactor (round % 2 == 0 ? 1 : 4);

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    // Attached until both meters have measured a few more hops, then stopped. The
    // output meter starts again on sample peak: a true peak would show the
    // overshoot of the joins where it was detached, and its display only
    // approaches lower values.
    rig.attach();
    rig.outputMeter.setOversamplingFactor (1);
    rig.outputMeter.reset();
    rig.gainMeter.prepare (rig.format);
    const int outputHops = rig.outputMeter.numHops;
    const int gainHops = rig.gainMeter.numHops;

    while (rig.outputMeter.numHops < outputHops + 5 || rig.gainMeter.numHops < gainHops + 5)
    {
        rig.runTimers();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    running = false;
    audioThread.join();
    rig.detach();
    const auto printed = capture.take();

    EXPECT_THAT (printed, ::testing::Not (::testing::HasSubstr (BaseAnalyzer::overflowMessage)));
    EXPECT_NEAR (gainToDecibels (rig.outputMeter.getPeakLevels()[0]), -1.0f, 0.2f) << "limited to the output level";
    EXPECT_NEAR (gainToDecibels (rig.gainMeter.getPeakLevels()[1]), -7.5f, 1.0f) << "the gain the limiter applied";
}

} // namespace rimo::editor
