/*
 * Tests how ProcessorWrapper turns the preset files in the user preset folder into host programs,
 * with "Reset" at index 0 ahead of the presets. The tests cover loading by index, ignoring indices
 * out of range, and which loads are reported back to host listeners. Several tests call
 * setCurrentProgram on a thread that has just run processBlock. They check that the wrapper hands
 * the load to the message loop unless the wrapper type is VST 2.4, that later host actions win
 * over a handed-over load, and that a pending load never outlives its instance. Other tests cover
 * renaming, FIFOs among the presets, VST 2.4 program names and a 200 ms hold on program changes
 * after a state restore, timed through a fake millisecond counter.
 */
#include "host/ProcessorWrapper.h"

#include "tests/host/ProcessorWrapperTestSupport.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace rimo
{
namespace
{
    using test::headerAndState;
    using test::ManagedProcessor;
    using test::withName;
    using test::wrap;

    // Builds the smallest preset document that sets parameter 0 to the given value. The tests use
    // 6 and -3, so a loaded program shows up as parameter 0's value.
    juce::String presetWithGain (float gain)
    {
        return "<Preset><ParameterSettings><Parameter id=\"0\" value=\"" + juce::String (gain) + "\"/></ParameterSettings><CustomData/></Preset>";
    }
}

//==============================================================================
// Programs

class ProcessorWrapperProgramTest : public ProcessorWrapperTest
{
protected:
    void SetUp() override
    {
        // Both presets are written before the wrapper exists; the tests expect them at program
        // indices 1 and 2.
        folders.write ("user/Rimo Digital/Test Processor/Presets/Alpha.xml", presetWithGain (6.0f));
        folders.write ("user/Rimo Digital/Test Processor/Presets/Beta.xml", presetWithGain (-3.0f));
        processor = std::make_shared<ManagedProcessor>();
        wrapper = wrap (processor);
        // The wrapper is given this counter, so tests control the time it sees by assigning to
        // `now`.
        wrapper->setMillisecondCounter ([this] { return now; });
    }

    // Starts at 100000 ms. The restore-hold test assigns its own values, including ones close to
    // the 32-bit wrap.
    std::uint32_t now = 100000;
    std::shared_ptr<ManagedProcessor> processor;
    std::unique_ptr<ProcessorWrapper> wrapper;
};

TEST_F (ProcessorWrapperProgramTest, ListsThePresetsAsPrograms)
{
    // Two preset files give three programs. Names asked for outside 0..2, on either side, come
    // back as empty strings.
    ASSERT_EQ (wrapper->getNumPrograms(), 3);
    EXPECT_EQ (wrapper->getProgramName (0), "Reset");
    EXPECT_EQ (wrapper->getProgramName (1), "Alpha");
    EXPECT_EQ (wrapper->getProgramName (2), "Beta");
    EXPECT_EQ (wrapper->getProgramName (3), "");
    EXPECT_EQ (wrapper->getProgramName (-1), "");

    // Loading program 1 applies Alpha's gain of 6 to parameter 0 and makes Alpha the processor's
    // current preset.
    wrapper->setCurrentProgram (1);
    EXPECT_EQ (wrapper->getCurrentProgram(), 1);
    EXPECT_EQ (processor->getParameterValue (0), 6.0f);
    EXPECT_EQ (processor->getCurrentPresetName(), "Alpha");

    // A negative index, one just past the end and a far one are all ignored: the current program
    // and the gain stay at Alpha's.
    for (const int outside : { -1, 3, 1000 })
    {
        wrapper->setCurrentProgram (outside);
        EXPECT_EQ (wrapper->getCurrentProgram(), 1) << outside;
        EXPECT_EQ (processor->getParameterValue (0), 6.0f) << outside;
    }
}

TEST_F (ProcessorWrapperProgramTest, AProgramTheHostChoosesIsNotSentBackButAPresetTheUserLoadsIs)
{
    /** Counts what the host hears of the wrapper's parameters. */
    struct HostEars : juce::AudioProcessorListener
    {
        // Any parameter change or gesture begin or end counts as heard. audioProcessorChanged is
        // left out, so only parameter traffic matters.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++heard; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++heard; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++heard; }

        int heard = 0;
    };

    const struct
    {
        const char* what;
        // A plain function pointer, so each case's captureless lambda decides whether the wrapper
        // or the processor performs the load.
        void (*load) (ProcessorWrapper& wrapper, ManagedProcessor& processor, int index);
        bool heard;
    } cases[] = {
        // First, so the user's loads after it show that the host's mark went with it.
        { "the host chooses a program", [] (ProcessorWrapper& w, ManagedProcessor&, int index) { w.setCurrentProgram (index); }, false },
        { "the editor loads a preset", [] (ProcessorWrapper&, ManagedProcessor& p, int index) { p.loadPreset (index); }, true },
    };

    for (const auto& c : cases)
    {
        // Each case loads both presets in turn, so every load really changes the current preset.
        for (const int index : { 1, 2 })
        {
            HostEars host;
            // The listener is attached only around the single load. Notifications from earlier
            // loads or from setup are not counted.
            wrapper->addListener (&host);
            c.load (*wrapper, *processor, index);
            wrapper->removeListener (&host);

            EXPECT_EQ (processor->getCurrentPresetIndex(), index) << c.what;
            EXPECT_EQ (host.heard > 0, c.heard) << c.what << ", preset " << index;
        }
    }
}

// A host playing program automation from its audio thread: the preset is read on
// the message thread, but for VST 2.4, whose hosts read the latency right after
// effSetProgram. Any other thread loads where it chooses.
TEST_F (ProcessorWrapperTest, AProgramChosenOnTheBlockThreadLoadsOnTheMessageThreadButFromVst2)
{
    folders.write ("user/Rimo Digital/Test Processor/Presets/Alpha.xml", presetWithGain (6.0f));

    // VST3 on the block thread defers the load. VST3 on a thread that never ran processBlock loads
    // at once. VST on the block thread also loads at once.
    const struct
    {
        juce::AudioProcessor::WrapperType wrapperType;
        bool onTheBlockThread, loadsThere;
    } cases[] = {
        { juce::AudioProcessor::wrapperType_VST3, true, false },
        { juce::AudioProcessor::wrapperType_VST3, false, true },
        { juce::AudioProcessor::wrapperType_VST, true, true },
    };

    for (const auto& c : cases)
    {
        const auto context = "wrapper type " + std::to_string (c.wrapperType) + (c.onTheBlockThread ? ", block thread" : ", other thread");
        const auto processor = std::make_shared<ManagedProcessor>();
        // The JUCE wrapper type is a static setting read when the next processor is built. It is
        // reset right after wrap so that later wrappers do not inherit it.
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.wrapperType);
        const auto wrapper = wrap (processor);
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        wrapper->setMillisecondCounter ([] { return 100000u; });
        wrapper->prepareToPlay (48000.0, 64);

        float valueWhereChosen = 0.0f;
        int currentWhereChosen = 0;
        std::thread audioThread ([&] {
            juce::AudioBuffer<float> block (2, 64);
            block.clear();
            juce::MidiBuffer midi;
            // A block is processed on this thread before the program change, which makes it the
            // block thread the test name refers to.
            wrapper->processBlock (block, midi);
            // In the other-thread case, a nested thread that never processed a block makes the
            // call.
            if (! c.onTheBlockThread)
                std::thread ([&] { wrapper->setCurrentProgram (1); }).join();
            else
                wrapper->setCurrentProgram (1);
            // Both values are read on the calling thread before any message loop runs, so they
            // show whether the load happened during the call.
            valueWhereChosen = processor->getParameterValue (0);
            currentWhereChosen = wrapper->getCurrentProgram();
        });
        audioThread.join();

        EXPECT_EQ (valueWhereChosen == 6.0f, c.loadsThere) << context;
        // getCurrentProgram reports the chosen index even while the load is still waiting.
        EXPECT_EQ (currentWhereChosen, 1) << context << ": the program chosen, loaded or not";
        // A deferred load must complete once the message loop runs, within 1000 ms.
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return processor->getParameterValue (0) == 6.0f; }, 1000)) << context;
        EXPECT_EQ (processor->getCurrentPresetName(), "Alpha") << context;
    }
}

// What the host did after handing a program over from its audio thread comes
// later, and wins: the program is dropped or, after a host edit, loaded under it.
TEST_F (ProcessorWrapperProgramTest, WhatTheHostDoesAfterHandingAProgramOverWins)
{
    // A restorable state named "Restored" whose values are all 1.
    const auto chunk = withName (headerAndState (1.0f, 1.0f, 1.0f), "Restored");

    const struct
    {
        const char* after;
        std::function<void (ProcessorWrapper&)> act;
        juce::String expectedName;
    } cases[] = {
        { "a state load", [&] (ProcessorWrapper& w) { w.setStateInformation (chunk.data(), static_cast<int> (chunk.size())); },
          "Restored" },
        { "another program, chosen on another thread", [] (ProcessorWrapper& w) { w.setCurrentProgram (2); }, "Beta" },
        { "a host edit of the gain", [] (ProcessorWrapper& w) { w.getParameters()[0]->setValue (0.25f); }, "Alpha" },
    };

    for (const auto& c : cases)
    {
        // Each case gets its own processor and wrapper, so no case starts with a hand-over left
        // pending by another.
        const auto processorForCase = std::make_shared<ManagedProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        const auto wrapperForCase = wrap (processorForCase);
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        wrapperForCase->setMillisecondCounter ([this] { return now; });
        wrapperForCase->prepareToPlay (48000.0, 64);

        // The audio thread lives on meanwhile, as a host's does.
        std::thread ([&] {
            juce::AudioBuffer<float> block (2, 64);
            block.clear();
            juce::MidiBuffer midi;
            wrapperForCase->processBlock (block, midi);
            // Program 1 is handed over from the audio thread. The host's action then runs on yet
            // another thread before the message loop has had any chance to load it.
            wrapperForCase->setCurrentProgram (1);
            std::thread ([&] { c.act (*wrapperForCase); }).join();
        }).join();
        // The gain is captured right after the host acts, before the message loop runs.
        const auto gainAfterTheHost = processorForCase->getParameterValue (0);
        // Fifty milliseconds of message loop give a pending load every chance to run. The check
        // below shows that it left the gain alone.
        test::runMessageLoop (50);

        EXPECT_EQ (processorForCase->getParameterValue (0), gainAfterTheHost) << c.after;
        // 6 is Alpha's gain. Even in the host-edit case, where the name becomes Alpha, its
        // parameters are never applied.
        EXPECT_NE (gainAfterTheHost, 6.0f) << c.after << ": Alpha's gain, never loaded";
        EXPECT_EQ (processorForCase->getCurrentPresetName(), c.expectedName) << c.after;
    }
}

// The host may end the plug-in on its own thread right after its audio thread
// handed a program over; nothing of the hand-over may run on the instance after.
TEST_F (ProcessorWrapperProgramTest, AProgramHandedOverDiesWithTheInstance)
{
    // Twenty cycles vary the program (1 or 2) and a delay of 0 to 11 ms, so the destruction falls
    // at different points against the message loop's handling of the hand-over.
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        auto doomed = wrap (std::make_shared<ManagedProcessor>());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        doomed->setMillisecondCounter ([this] { return now; });
        doomed->prepareToPlay (48000.0, 64);

        std::atomic<bool> ended { false };
        std::thread hostThread ([&] {
            juce::AudioBuffer<float> block (2, 64);
            block.clear();
            juce::MidiBuffer midi;
            doomed->processBlock (block, midi);
            doomed->setCurrentProgram (1 + cycle % 2);
            std::this_thread::sleep_for (std::chrono::milliseconds (cycle % 12));
            // The instance is destroyed on the host thread while this thread may be pumping
            // messages.
            doomed.reset();
            ended = true;
        });
        // The message loop runs here during the host thread's work, so a queued load can meet the
        // destruction.
        test::runMessageLoopUntil ([&] { return ended.load(); }, 1000);
        hostThread.join();
        // More message loop after the instance is gone lets any leftover queued work run; it must
        // not reach the destroyed wrapper.
        test::runMessageLoop (15);
    }
}

// Run under ThreadSanitizer: the message thread loads what the audio thread hands
// over while the host saves and restores the state on a thread of its own.
TEST_F (ProcessorWrapperProgramTest, AProgramHandedOverAndTheHostsStateCallsNeverOverlap)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    const auto shared = wrap (std::make_shared<ManagedProcessor>());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    shared->setMillisecondCounter ([] { return 100000u; });
    shared->prepareToPlay (48000.0, 64);

    constexpr int rounds = 100;
    // Counts the threads still working. Each thread decrements it when its rounds end, and the
    // message loop runs until it reaches zero, for at most 20 s.
    std::atomic<int> running { 2 };
    std::thread audioThread ([&] {
        juce::AudioBuffer<float> block (2, 64);
        juce::MidiBuffer midi;
        for (int round = 0; round < rounds; ++round)
        {
            block.clear();
            shared->processBlock (block, midi);
            // Alternates programs 1 and 2 so that every round hands over a change.
            shared->setCurrentProgram (1 + round % 2);
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
        --running;
    });
    std::thread hostThread ([&] {
        juce::MemoryBlock state;
        for (int round = 0; round < rounds; ++round)
        {
            shared->getStateInformation (state);
            // Restores exactly the bytes just saved, so each round is a full save and restore on
            // the host's own thread.
            shared->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
        --running;
    });

    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return running.load() == 0; }, 20000));
    audioThread.join();
    hostThread.join();
}

TEST_F (ProcessorWrapperProgramTest, RenamesProgramsInMemory)
{
    wrapper->setCurrentProgram (1);
    // Renaming the current program also renames the processor's current preset.
    wrapper->changeProgramName (1, "Loud");
    EXPECT_EQ (wrapper->getProgramName (1), "Loud");
    EXPECT_EQ (processor->getCurrentPresetName(), "Loud");

    // Renaming a program that is not current changes only the list.
    wrapper->changeProgramName (2, "Soft");
    EXPECT_EQ (wrapper->getProgramName (2), "Soft");
    EXPECT_EQ (processor->getCurrentPresetName(), "Loud");

    // An index with no program is ignored. Alpha.xml still existing shows that renames do not move
    // the preset files.
    wrapper->changeProgramName (7, "Nowhere");
    EXPECT_TRUE (folders.user().getChildFile ("Rimo Digital/Test Processor/Presets/Alpha.xml").existsAsFile());
}

TEST_F (ProcessorWrapperTest, AFifoInThePresetFolderIsNoProgramAndNothingWaitsOnIt)
{
    const juce::String presets = "user/Rimo Digital/Test Processor/Presets/";
    folders.write (presets + "Alpha.xml", presetWithGain (6.0f));
    // A FIFO named like a preset. Opening one for reading blocks until a writer appears, so a
    // wrapper that opened it would hang.
    const auto fifo = folders.root.makeFifo (presets + "p.xml");

    const auto startAndLoadEveryProgram = [] {
        const auto processor = std::make_shared<ManagedProcessor>();
        const auto wrapper = wrap (processor);
        wrapper->setMillisecondCounter ([] { return 100000u; });

        // The FIFO is not listed, so only "Reset" and Alpha remain.
        ASSERT_EQ (wrapper->getNumPrograms(), 2);
        EXPECT_EQ (wrapper->getProgramName (1), "Alpha");

        // Loads every program from the last down to 0, which touches each entry the wrapper knows.
        for (int index = wrapper->getNumPrograms() - 1; index >= 0; --index)
            wrapper->setCurrentProgram (index);
    };

    // The second callback releases the FIFO, so the test can still end if something waited on it.
    EXPECT_TRUE (test::finishesWithin (test::watchdogLimit, startAndLoadEveryProgram, [&] { folders.root.releaseFifo (fifo); }))
        << "the FIFO was waited on";
}

TEST_F (ProcessorWrapperTest, ReadsVst2ProgramNamesAsUtf8)
{
    // Widens each byte to the code point of the same value, as if a host's 8-bit characters were
    // taken one by one.
    auto byteCharacters = [] (const std::string& bytes) {
        juce::String text;
        for (const auto byte : bytes)
            text += static_cast<juce::juce_wchar> (static_cast<unsigned char> (byte));
        return text;
    };

    // For VST a name is decoded as UTF-8 only when its bytes form valid UTF-8. Invalid sequences
    // and lone high bytes stay as given, and VST3 never decodes.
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

        // The rename reaches the processor's current preset name, as program 0 is the current
        // program here.
        wrapper->changeProgramName (0, c.given);
        EXPECT_EQ (processor->getCurrentPresetName(), c.stored) << c.what;
    }
}

TEST_F (ProcessorWrapperProgramTest, IgnoresProgramChangesForTwoHundredMillisecondsAfterAStateRestore)
{
    const auto chunk = withName (headerAndState (1.0f, 1.0f, 1.0f), "Restored");

    // Changes less than 200 ms after a restore are ignored, and from 200 ms on they load. Elapsed
    // time is unsigned, so 0xffffff50 minus 0xffffff00 is 80 ms, inside the hold.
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
        // The chunk's state sets the gain to 1, so an ignored change leaves 1 and a loaded Beta
        // gives -3.
        wrapper->setStateInformation (chunk.data(), static_cast<int> (chunk.size()));
        now = c.changedAt;
        wrapper->setCurrentProgram (2);
        EXPECT_EQ (processor->getParameterValue (0), c.loads ? -3.0f : 1.0f) << c.restoredAt << " then " << c.changedAt;
    }

    now = 500000;
    // A restore with no data is rejected, yet it still starts the hold. 50 ms later program 1 is
    // ignored, and the gain of 1 from the last case remains.
    wrapper->setStateInformation (nullptr, 0);
    now = 500050;
    wrapper->setCurrentProgram (1);
    EXPECT_EQ (processor->getParameterValue (0), 1.0f) << "a rejected restore holds program changes off too";
}

} // namespace rimo
