// The VST3 module driven through its own interfaces by a host without JUCE, whose
// hosting would serialise set-up and processing behind a mutex of its own.

#include "tests/host/EditorUser.h"
#include "tests/host/OtherEditorCases.h"
#include "tests/host/PrivateDisplay.h"
#include "tests/host/PrivateUserFolder.h"
#include "tests/host/Vst3Host.h"
#include "tests/host/X11HostWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rimo
{
namespace
{
    using namespace std::chrono_literals;
    using Steinberg::int32;
    using test::Vst3Host;
    using test::X11HostWindow;

    constexpr int blockSize = 512;

    /** Sets the plug-in up at 48 kHz, activates it and starts processing; whether
        the set-up was taken. */
    bool startProcessing (Vst3Host& host)
    {
        if (! host.setupProcessing (48000.0, blockSize))
            return false;

        host.setActive (true);
        host.setProcessing (true);
        return true;
    }

    /** The host's audio thread: silent stereo blocks back to back, from
        construction until destruction. */
    class AudioThread
    {
    public:
        explicit AudioThread (Vst3Host& host)
            : thread ([this, &host] { run (host); })
        {
        }

        ~AudioThread()
        {
            playing = false;
            thread.join();
        }

        /** Waits until count blocks that start after this call have completed, for
            at most two seconds. */
        bool waitForBlocks (int count) const
        {
            const auto target = started.load() + count;
            const auto end = std::chrono::steady_clock::now() + 2s;
            while (completed.load() < target && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for (1ms);
            return completed.load() >= target;
        }

    private:
        void run (Vst3Host& host)
        {
            std::vector<float> silence (2 * blockSize, 0.0f), output (2 * blockSize);
            float* inputs[] = { silence.data(), silence.data() + blockSize };
            float* outputs[] = { output.data(), output.data() + blockSize };

            while (playing.load())
            {
                ++started;
                host.process (inputs, outputs, blockSize);
                ++completed;
                std::this_thread::yield();
            }
        }

        std::atomic<bool> playing { true };
        std::atomic<int> started { 0 };
        std::atomic<int> completed { 0 };
        std::thread thread;
    };

    /** The restarts asked for since calls, by their flags. */
    std::vector<int32> restartsSince (const Vst3Host& host, std::size_t calls)
    {
        std::vector<int32> flags;
        const auto all = host.getCalls();
        for (auto call = all.begin() + static_cast<std::ptrdiff_t> (calls); call != all.end(); ++call)
            if (call->kind == Vst3Host::Call::Kind::restartComponent)
                flags.push_back (call->flags);
        return flags;
    }

    /** The peak of the plug-in's output, in dB, once a full-scale sine of 1 kHz
        has run through it for half a second. */
    double peakOfALoudSine (Vst3Host& host)
    {
        std::vector<float> input (2 * blockSize), output (2 * blockSize);
        float* inputs[] = { input.data(), input.data() + blockSize };
        float* outputs[] = { output.data(), output.data() + blockSize };
        float peak = 0.0f;

        for (int block = 0, sample = 0; block < 48; ++block)
        {
            for (int i = 0; i < blockSize; ++i, ++sample)
                input[(std::size_t) i] = input[(std::size_t) (i + blockSize)] = static_cast<float> (std::sin (2.0 * M_PI * 1000.0 * sample / 48000.0));
            host.process (inputs, outputs, blockSize);
            if (block >= 24)
                peak = std::max (peak, *std::max_element (output.begin(), output.end()));
        }
        return 20.0 * std::log10 (static_cast<double> (peak));
    }
} // namespace

// A host that takes its audio lock in restartComponent, as one updating its delay
// compensation does, deadlocks when the plug-in calls it while a block waits for
// the plug-in's callback lock. Here a block completes while each restart runs, and
// the new latency is there when the call that changed it returns.
TEST (Vst3BareHostTest, RestartsFindTheCallbackLockFreeWithTheEditorAttached)
{
    const struct
    {
        const char* change;
        bool deactivates;
    } changes[] = {
        { "deactivated, set up at 44.1 kHz and activated", true },
        { "set up at 44.1 kHz while active", false },
    };

    for (const auto& c : changes)
    {
        X11HostWindow window;
        Vst3Host host (BRINK_VST3_BINARY);
        ASSERT_TRUE (startProcessing (host));
        ASSERT_TRUE (host.openEditor (window)) << c.change;
        host.runLoop (100ms);

        const auto callsBefore = host.getCalls().size();
        std::vector<bool> blockCompleted;
        {
            const AudioThread audio (host);
            ASSERT_TRUE (audio.waitForBlocks (3)) << c.change;
            host.onRestart ([&] (int32) { blockCompleted.push_back (audio.waitForBlocks (1)); });

            if (c.deactivates)
            {
                host.setProcessing (false);
                host.setActive (false);
            }
            host.setupProcessing (44100.0, blockSize);
            if (c.deactivates)
            {
                host.setActive (true);
                host.setProcessing (true);
            }

            EXPECT_EQ (host.getAudioProcessor().getLatencySamples(), 498u) << c.change;
            host.onRestart ({});
        }

        const auto restarts = restartsSince (host, callsBefore);
        EXPECT_TRUE (std::any_of (restarts.begin(), restarts.end(),
                                  [] (int32 flags) { return (flags & Steinberg::Vst::kLatencyChanged) != 0; }))
            << c.change;
        EXPECT_EQ (std::count (blockCompleted.begin(), blockCompleted.end(), false), 0)
            << c.change << ": of " << blockCompleted.size() << " restarts";
    }
}

// A program the host chooses through the program-change parameter: the host's copy
// of every value is the plug-in's, it heard no gestures (it would record them as
// automation) and was asked to read the values again, and its own edit back to
// the value its stale copy would still hold is applied.
TEST (Vst3BareHostTest, AProgramTheHostChoosesReachesItsCopyOfTheValues)
{
    const auto presets = test::PrivateUserFolder::get() / "Rimo Digital" / "Brink" / "Presets";
    std::filesystem::create_directories (presets);
    std::ofstream (presets / "Loud.xml") << "<Preset><ParameterSettings><Parameter id=\"1\" value=\"-3\"/>"
                                            "<Parameter id=\"2\" value=\"33\"/></ParameterSettings><CustomData/></Preset>";

    for (const bool withEditor : { false, true })
    {
        const auto context = withEditor ? "with the editor" : "without the editor";
        X11HostWindow window;
        Vst3Host host (BRINK_VST3_BINARY);
        const auto output = host.findParameter ("Output level");
        const auto attack = host.findParameter ("Attack time");
        const auto program = host.findProgramParameter();
        ASSERT_TRUE (output && attack && program) << context;
        ASSERT_TRUE (startProcessing (host));
        if (withEditor)
        {
            ASSERT_TRUE (host.openEditor (window)) << context;
        }
        const auto defaultOutput = host.getValue (*output);
        EXPECT_NEAR (peakOfALoudSine (host), -1.0, 0.2) << context;

        // "Loud", after "Reset": the last of the two programs.
        const auto callsBefore = host.getCalls().size();
        host.editParameter (*program, 1.0);
        peakOfALoudSine (host);
        EXPECT_TRUE (host.waitForRestart (Steinberg::Vst::kParamValuesChanged, callsBefore, 2s)) << context;

        EXPECT_EQ (host.getValueText (*output), "-3.00 dB") << context;
        EXPECT_EQ (host.getValueText (*attack), "33.00 ms") << context;
        EXPECT_NEAR (peakOfALoudSine (host), -3.0, 0.2) << context << ": what the plug-in runs";
        const auto calls = host.getCalls();
        EXPECT_TRUE (std::none_of (calls.begin() + static_cast<std::ptrdiff_t> (callsBefore), calls.end(),
                                   [] (const Vst3Host::Call& call) { return call.isGesture(); }))
            << context;

        host.editParameter (*output, defaultOutput);
        EXPECT_NEAR (peakOfALoudSine (host), -1.0, 0.2) << context << ": the host's edit afterwards";
        host.runLoop (20ms);
    }
}

namespace
{
    /** Two user presets apart from the defaults in level and latency, listed after
        "Reset" by name. */
    void writeTwoPresets()
    {
        const auto presets = test::PrivateUserFolder::get() / "Rimo Digital" / "Brink" / "Presets";
        std::filesystem::create_directories (presets);
        std::ofstream (presets / "Loud.xml") << "<Preset><ParameterSettings><Parameter id=\"1\" value=\"-3\"/>"
                                                "<Parameter id=\"4\" value=\"2\"/></ParameterSettings><CustomData/></Preset>";
        std::ofstream (presets / "Soft.xml") << "<Preset><ParameterSettings><Parameter id=\"1\" value=\"-6\"/>"
                                                "<Parameter id=\"4\" value=\"20\"/></ParameterSettings><CustomData/></Preset>";
    }

    constexpr double resetProgram = 0.0, loudProgram = 0.5, softProgram = 1.0;

    /** What a host finds the plug-in running: the controller's copies of two
        values, the latency, and the level its output reaches. */
    struct Running
    {
        double output = 0.0;
        std::string lookAheadText;
        Steinberg::uint32 latency = 0;
        double peakDb = 0.0;
    };

    Running findRunning (Vst3Host& host)
    {
        Running running { host.getValue (*host.findParameter ("Output level")),
                          host.getValueText (*host.findParameter ("Look-ahead time")), host.getAudioProcessor().getLatencySamples() };
        // On a thread of its own, so that this one never ran a block.
        std::thread ([&] { running.peakDb = peakOfALoudSine (host); }).join();
        return running;
    }

    /** Holds the plug-in's message thread inside a restart it sent from there,
        until released: what the plug-in left for that thread waits meanwhile. */
    class MessageThreadHold
    {
    public:
        explicit MessageThreadHold (Vst3Host& hostToHold)
            : host (hostToHold)
        {
            // Shared with the handler, which may still be waking when this goes.
            host.onRestart ([gate = gate, uiThread = std::this_thread::get_id()] (int32) {
                if (std::this_thread::get_id() == uiThread)
                    return;
                std::unique_lock lock (gate->mutex);
                gate->held = true;
                gate->changed.notify_all();
                gate->changed.wait_for (lock, 5s, [&gate] { return gate->released; });
            });
        }

        ~MessageThreadHold()
        {
            {
                const std::scoped_lock lock (gate->mutex);
                gate->released = true;
            }
            gate->changed.notify_all();
            host.onRestart ({});
        }

        MessageThreadHold (const MessageThreadHold&) = delete;
        MessageThreadHold& operator= (const MessageThreadHold&) = delete;

        /** A look-ahead edit, whose latency the plug-in tells from its own thread;
            whether that thread is held within two seconds. */
        bool hold()
        {
            host.editParameter (*host.findParameter ("Look-ahead time"), 0.5);
            std::unique_lock lock (gate->mutex);
            return gate->changed.wait_for (lock, 2s, [this] { return gate->held; });
        }

    private:
        struct Gate
        {
            std::mutex mutex;
            std::condition_variable changed;
            bool held = false, released = false;
        };

        Vst3Host& host;
        const std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    };
} // namespace

// Hosts restore a project with a program and then the state, and play program
// changes and edits back to back: each takes effect in the order the host made
// it. The plug-in's own thread is kept from running meanwhile (held in a restart
// without the editor; not run by the host's UI thread with it), so that nothing
// handed to it could still come last. The controller's copies follow at once;
// the host hears of each program after its call, with no gestures.
TEST (Vst3BareHostTest, WhatTheHostDidLastIsWhatThePluginRuns)
{
    writeTwoPresets();

    constexpr double editedOutput = 0.9;
    const struct
    {
        const char* row;
        // Each batch is made back to back; the UI thread runs the loop between
        // batches when the editor is attached.
        int batches;
        std::function<void (Vst3Host&, const std::vector<char>& savedState, int batch)> act;
        double expectedProgram;
        bool outputEdited;
    } rows[] = {
        { "the state saved before, loaded", 1,
          [] (Vst3Host& host, const std::vector<char>& saved, int) {
              host.editParameter (*host.findProgramParameter(), loudProgram);
              host.setState (saved);
          },
          resetProgram, false },
        { "the program loaded before, chosen again", 1,
          [] (Vst3Host& host, const std::vector<char>&, int) {
              host.editParameter (*host.findProgramParameter(), loudProgram);
              host.editParameter (*host.findProgramParameter(), resetProgram);
          },
          resetProgram, false },
        { "a host edit", 1,
          [] (Vst3Host& host, const std::vector<char>&, int) {
              host.editParameter (*host.findProgramParameter(), loudProgram);
              host.editParameter (*host.findParameter ("Output level"), editedOutput);
          },
          loudProgram, true },
        { "100 choices", 10,
          [] (Vst3Host& host, const std::vector<char>&, int) {
              for (int choice = 0; choice < 10; ++choice)
                  host.editParameter (*host.findProgramParameter(), choice % 2 == 0 ? softProgram : loudProgram);
          },
          loudProgram, false },
    };

    for (const bool withEditor : { false, true })
    {
        const auto column = withEditor ? ", editor attached, controller off the UI thread" : ", no editor";
        X11HostWindow window;
        Vst3Host host (BRINK_VST3_BINARY);
        ASSERT_TRUE (startProcessing (host));
        if (withEditor)
        {
            ASSERT_TRUE (host.openEditor (window)) << column;
        }
        host.runLoop (100ms);

        // What each program runs when the host chooses it and then waits.
        const auto defaults = host.getState();
        const auto chooseAndWait = [&host] (double program) {
            host.editParameter (*host.findProgramParameter(), program);
            host.runLoop (300ms);
            return findRunning (host);
        };
        const Running references[] = { findRunning (host), chooseAndWait (loudProgram) };
        ASSERT_NE (references[0].latency, references[1].latency) << column;

        for (const auto& r : rows)
        {
            const auto context = r.row + std::string (column);
            host.runLoop (250ms); // past the hold-off of programs after a state
            chooseAndWait (resetProgram);
            const auto callsBefore = host.getCalls().size();
            std::string lookAheadCopyAtOnce;
            {
                const AudioThread audio (host);
                ASSERT_TRUE (audio.waitForBlocks (2)) << context;
                if (withEditor)
                {
                    for (int batch = 0; batch < r.batches; ++batch)
                    {
                        std::thread ([&] { r.act (host, defaults, batch); }).join();
                        EXPECT_TRUE (audio.waitForBlocks (1)) << context;
                        host.runLoop (20ms);
                    }
                }
                else
                {
                    MessageThreadHold hold (host);
                    ASSERT_TRUE (hold.hold()) << context;
                    // The edit that holds it reaches the component before what follows.
                    ASSERT_TRUE (audio.waitForBlocks (2)) << context;
                    for (int batch = 0; batch < r.batches; ++batch)
                    {
                        r.act (host, defaults, batch);
                        EXPECT_TRUE (audio.waitForBlocks (1)) << context;
                    }
                    lookAheadCopyAtOnce = host.getValueText (*host.findParameter ("Look-ahead time"));
                }
                host.runLoop (300ms);
                EXPECT_TRUE (audio.waitForBlocks (2)) << context;
            }

            const auto running = findRunning (host);
            const auto& expected = references[r.expectedProgram == loudProgram ? 1 : 0];
            EXPECT_NEAR (running.output, r.outputEdited ? editedOutput : expected.output, 1.0e-6) << context;
            EXPECT_EQ (running.lookAheadText, expected.lookAheadText) << context;
            if (! withEditor)
            {
                EXPECT_EQ (lookAheadCopyAtOnce, expected.lookAheadText) << context << ": the controller's copy, at once";
            }
            EXPECT_EQ (running.latency, expected.latency) << context;
            if (! r.outputEdited)
            {
                EXPECT_NEAR (running.peakDb, expected.peakDb, 0.1) << context << ": what the plug-in runs";
            }
            const auto calls = host.getCalls();
            const auto callsOfTheRow = calls.begin() + static_cast<std::ptrdiff_t> (callsBefore);
            EXPECT_TRUE (std::none_of (callsOfTheRow, calls.end(), [] (const Vst3Host::Call& call) { return call.isGesture(); }))
                << context;
            // Asked to read the values again, but never inside its own call, where a
            // host may hold a lock that its restartComponent takes.
            const auto isValuesRestart = [] (const Vst3Host::Call& call) {
                return call.kind == Vst3Host::Call::Kind::restartComponent && (call.flags & Steinberg::Vst::kParamValuesChanged) != 0;
            };
            EXPECT_TRUE (std::any_of (callsOfTheRow, calls.end(), isValuesRestart)) << context;
            EXPECT_TRUE (std::none_of (callsOfTheRow, calls.end(), [] (const Vst3Host::Call& call) { return call.insideHostEdit; }))
                << context;
        }
    }
}

// A host removes the view and ends the plug-in back to back from its own thread
// while what the user left open is painted: a value box's caret blinks.
TEST (Vst3BareHostTest, ClosesFromAnotherThreadWhileWhatTheUserLeftOpenIsPainted)
{
    for (const auto& c : test::leftOpenCases)
    {
        for (int cycle = 0; cycle < 5; ++cycle)
        {
            X11HostWindow window;
            Vst3Host host (BRINK_VST3_BINARY);
            ASSERT_TRUE (startProcessing (host));
            ASSERT_TRUE (host.openEditor (window)) << c.name;
            ASSERT_TRUE (window.waitForEmbeddedSize ([&] { host.runLoop (5ms); }).has_value()) << c.name;
            test::EditorUser (0, 0, [&host] (int milliseconds) { host.runLoop (std::chrono::milliseconds (milliseconds)); })
                .leave (c.what);
            const auto since = host.getCalls().size();

            host.closeEditor();
            EXPECT_EQ (host.getCalls().size(), since) << c.name << ", cycle " << cycle;
        }
    }
}

// Two instances with their editors open: the host removes one's view while the
// user is in the middle of something in the other, which the user then finishes
// there.
TEST (Vst3BareHostTest, ClosingOneEditorLeavesWhatTheUserDoesInAnothersAlone)
{
    // Below the first, where nothing of the first covers it.
    constexpr int secondEditorY = 464;

    for (const auto& c : test::otherEditorCases)
    {
        X11HostWindow firstWindow;
        X11HostWindow secondWindow (0, secondEditorY);
        Vst3Host first (BRINK_VST3_BINARY);
        Vst3Host second (BRINK_VST3_BINARY);
        const auto runBoth = [&] (int milliseconds) {
            first.runLoop (std::chrono::milliseconds (milliseconds / 2));
            second.runLoop (std::chrono::milliseconds (milliseconds / 2));
        };
        for (auto* host : { &first, &second })
            ASSERT_TRUE (startProcessing (*host) && host->openEditor (host == &first ? firstWindow : secondWindow)) << c.name;
        ASSERT_TRUE (secondWindow.waitForEmbeddedSize ([&] { runBoth (10); }).has_value()) << c.name;

        test::EditorUser user (0, secondEditorY, runBoth);
        c.begin (user);
        first.closeEditor();
        c.finish (user);

        const auto parameter = second.findParameter (c.parameterName);
        ASSERT_TRUE (parameter.has_value()) << c.name;
        // Once the editor has handled the keys or the click, which a loaded machine delays.
        for (int attempt = 0; attempt < 100 && second.getValueText (*parameter) != c.valueText; ++attempt)
            runBoth (20);
        EXPECT_EQ (second.getValueText (*parameter), c.valueText) << c.name;
    }
}

} // namespace rimo
