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
#include <filesystem>
#include <fstream>
#include <functional>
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
