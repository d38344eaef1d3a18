#include "tests/host/EditorUser.h"
#include "tests/host/HeardEdits.h"
#include "tests/host/OtherEditorCases.h"
#include "tests/host/PrivateDisplay.h"
#include "tests/host/PrivateUserFolder.h"
#include "tests/host/ScopedXvfb.h"
#include "tests/host/Vst2Host.h"
#include "tests/host/X11HostWindow.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace rimo
{
namespace
{
    using test::ScopedXvfb;
    using test::Vst2Host;
    using test::X11HostWindow;

    // What the probe, running as an EDIUS host on display, printed.
    std::string probeOutput (const std::string& display)
    {
        const auto command = "DISPLAY=" + display + " '" BRINK_VST2_EDIUS_PROBE "'";
        auto* probe = popen (command.c_str(), "r");
        if (probe == nullptr)
            return {};

        std::string output;
        char buffer[256];
        while (std::fgets (buffer, sizeof (buffer), probe) != nullptr)
            output += buffer;
        return pclose (probe) == 0 ? output : "failed: " + output;
    }

    // The editor's own size, in which it opens while nobody has resized it.
    constexpr int editorWidth = 680;
    constexpr int editorHeight = 424;

    float ediusScale (int dpi)
    {
        return static_cast<float> (dpi / 96.0);
    }

    // The rectangle rule of EDIUS hosts: sides grow by (s - 1) / s + 1 for
    // s = DPI / 96, in single precision, rounded half to even.
    int enlargedInEdius (int side, int dpi)
    {
        const auto scale = ediusScale (dpi);
        return static_cast<int> (std::nearbyint (static_cast<float> (side) * ((scale - 1.0f) / scale + 1.0f)));
    }

    // The editor itself is drawn at the display's resolution there.
    int scaledInEdius (int side, int dpi)
    {
        return static_cast<int> (std::nearbyint (static_cast<float> (side) * ediusScale (dpi)));
    }
}

TEST (Vst2ModuleEditorTest, OpensIntoTheHostWindowAtTheSizeOfItsRectangle)
{
    // First, so the display is ready for the module.
    X11HostWindow window;
    Vst2Host host (BRINK_VST2_MODULE);
    host.open();

    const auto rectangle = host.getEditorRectangle();
    ASSERT_TRUE (rectangle.has_value());
    EXPECT_EQ (*rectangle, std::pair (editorWidth, editorHeight));

    ASSERT_TRUE (host.openEditor (window.getWindowId()));
    const auto embedded = window.waitForEmbeddedSize ([&] { host.idle(); });
    ASSERT_TRUE (embedded.has_value());
    EXPECT_EQ (embedded->width, rectangle->first);
    EXPECT_EQ (embedded->height, rectangle->second);
    EXPECT_EQ (host.getEditorRectangle(), rectangle);
    host.closeEditor();
}

TEST (Vst2ModuleEditorTest, EdiusHostsGetAnEditorScaledAndARectangleEnlargedForTheirDisplay)
{
    for (const int dpi : { 120, 144, 192 })
    {
        // Ten inches square: the server's millimetres, and so its resolution, are exact.
        const ScopedXvfb display (10 * dpi, 10 * dpi, dpi);
        std::istringstream output (probeOutput (display.getDisplayName()));

        int rectangleWidth = 0, rectangleHeight = 0, embeddedWidth = 0, embeddedHeight = 0;
        ASSERT_TRUE (output >> rectangleWidth >> rectangleHeight >> embeddedWidth >> embeddedHeight)
            << dpi << " DPI: " << output.str();
        EXPECT_EQ (embeddedWidth, scaledInEdius (editorWidth, dpi)) << dpi << " DPI";
        EXPECT_EQ (embeddedHeight, scaledInEdius (editorHeight, dpi)) << dpi << " DPI";
        EXPECT_EQ (rectangleWidth, enlargedInEdius (embeddedWidth, dpi)) << dpi << " DPI";
        EXPECT_EQ (rectangleHeight, enlargedInEdius (embeddedHeight, dpi)) << dpi << " DPI";
    }
}

namespace
{
    // The oversampling factor 2 as a host value: the range is the factors 1 to 4.
    constexpr float oversamplingBy2 = 1.0f / 3.0f;

    // With its editor open, the module runs its messages in the host's idle calls.
    void runFor (Vst2Host& host, int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
        do
        {
            host.idle();
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        } while (std::chrono::steady_clock::now() < end);
    }

    /** Opens and resumes the effect at 48 kHz and opens its editor into window, at
        the editor's size; whether the editor is embedded there. */
    bool startWithEditor (Vst2Host& host, X11HostWindow& window)
    {
        host.open();
        host.setSampleRate (48000.0f);
        host.setBlockSize (512);
        host.resume();

        window.setSize (editorWidth, editorHeight);
        return host.openEditor (window.getWindowId()) && window.waitForEmbeddedSize ([&] { host.idle(); }).has_value();
    }

    std::vector<float> valuesOf (const Vst2Host& host)
    {
        std::vector<float> values;
        for (int i = 0; i < host.getNumParameters(); ++i)
            values.push_back (host.getParameter (i));
        return values;
    }

    test::HeardEdits heardSince (const Vst2Host& host, std::size_t since)
    {
        test::HeardEdits heard;
        const auto calls = host.getCallbacks();

        for (auto i = since; i < calls.size(); ++i)
        {
            const auto& call = calls[i];
            if (call.opcode == Vst2Host::beginEditOpcode)
                heard.begin (call.index);
            else if (call.opcode == Vst2Host::automateOpcode)
                heard.value (call.index, call.opt);
            else if (call.opcode == Vst2Host::endEditOpcode)
                heard.end (call.index);
        }

        return heard;
    }

    /** The host's own changes of changeCases, with what has to come before them. */
    class HostChanges
    {
    public:
        explicit HostChanges (Vst2Host& hostToChange)
            : host (hostToChange)
        {
        }

        void prepare (test::Change change)
        {
            if (change != test::Change::stateLoad)
                return;

            host.setParameter (7, oversamplingBy2);
            chunk = host.getChunk();
            host.setParameter (7, 1.0f);
        }

        void make (test::Change change)
        {
            if (change == test::Change::stateLoad)
                host.setChunk (chunk);
            else if (change == test::Change::programChange)
                host.setProgram (1);
            else if (change == test::Change::hostParameter)
                host.setParameter (0, 0.5f);
        }

    private:
        Vst2Host& host;
        std::vector<char> chunk;
    };
} // namespace

TEST (Vst2ModuleEditorTest, TellsTheHostTheUsersChangesAsGesturesAndNoneOfItsOwn)
{
    const auto presets = test::PrivateUserFolder::get() / "Rimo Digital" / "Brink" / "Presets";
    std::filesystem::create_directories (presets);
    std::ofstream (presets / "Warm.xml") << test::warmPreset;

    for (const auto& c : test::changeCases)
    {
        X11HostWindow window;
        Vst2Host host (BRINK_VST2_MODULE);
        ASSERT_TRUE (startWithEditor (host, window)) << c.name;

        test::EditorUser user (0, 0, [&host] (int milliseconds) { runFor (host, milliseconds); });
        HostChanges hostChanges (host);
        user.prepare (c.change);
        hostChanges.prepare (c.change);
        const auto before = valuesOf (host);

        const auto since = host.getCallbacks().size();
        if (! user.make (c.change))
            hostChanges.make (c.change);
        runFor (host, 100);

        const auto heard = heardSince (host, since);
        EXPECT_EQ (heard.perParameter(), test::expectedHearing (c)) << c.name;

        const auto after = valuesOf (host);
        for (const auto& [index, value] : heard.lastValues)
            EXPECT_EQ (value, after[(std::size_t) index]) << c.name << ": the host's last value of " << index;
        for (const auto index : c.changed)
            EXPECT_NE (after[(std::size_t) index], before[(std::size_t) index]) << c.name << ": parameter " << index;

        host.closeEditor();
    }
}

// A host closes the editor and the effect back to back from its own thread, as
// Audacity does, while what the user left open is painted: a value box's caret
// blinks. What was open ends with the editor and changes nothing.
TEST (Vst2ModuleEditorTest, ClosesFromAnotherThreadWhileWhatTheUserLeftOpenIsPainted)
{
    for (const auto& c : test::leftOpenCases)
    {
        for (int cycle = 0; cycle < 5; ++cycle)
        {
            X11HostWindow window;
            Vst2Host host (BRINK_VST2_MODULE);
            ASSERT_TRUE (startWithEditor (host, window)) << c.name;
            test::EditorUser (0, 0, [&host] (int milliseconds) { runFor (host, milliseconds); }).leave (c.what);
            const auto before = valuesOf (host);
            const auto since = host.getCallbacks().size();

            host.closeEditor();
            EXPECT_EQ (valuesOf (host), before) << c.name << ", cycle " << cycle;
            EXPECT_TRUE (heardSince (host, since).perParameter().empty()) << c.name << ", cycle " << cycle;
            host.stopProcess();
            host.suspend();
            host.close();
        }
    }
}

// Out of order: the host ends the effect while it is resumed and its editor open.
TEST (Vst2ModuleEditorTest, ClosesFromAnotherThreadWhileResumedWithTheEditorOpen)
{
    for (const auto& c : test::leftOpenCases)
    {
        for (int cycle = 0; cycle < 3; ++cycle)
        {
            X11HostWindow window;
            Vst2Host host (BRINK_VST2_MODULE);
            ASSERT_TRUE (startWithEditor (host, window)) << c.name;
            test::EditorUser (0, 0, [&host] (int milliseconds) { runFor (host, milliseconds); }).leave (c.what);
            const auto since = host.getCallbacks().size();

            host.close();
            EXPECT_TRUE (heardSince (host, since).perParameter().empty()) << c.name << ", cycle " << cycle;
        }
    }
}

namespace
{
    // Whether the host heard opcode since the first since callbacks, and every
    // notice of those on its own thread.
    bool heardOnItsOwnThread (const Vst2Host& host, std::size_t since, int opcode)
    {
        const auto calls = host.getCallbacks();
        const auto first = calls.begin() + (std::ptrdiff_t) std::min (since, calls.size());
        const auto isNotice = [] (const Vst2Host::Callback& call) {
            return call.opcode == Vst2Host::ioChangedOpcode || call.opcode == Vst2Host::updateDisplayOpcode;
        };
        return std::any_of (first, calls.end(), [opcode] (const auto& call) { return call.opcode == opcode; })
               && std::all_of (first, calls.end(), [&] (const auto& call) { return ! isNotice (call) || call.onHostThread; });
    }

    // Nothing can free a call that waits for itself: the program ends with the reason.
    void returnsOrEnds (const std::string& what, const std::function<void()>& calls)
    {
        EXPECT_TRUE (test::finishesWithin (test::watchdogLimit, calls, [&what] {
            std::fprintf (stderr, "%s: a call of the host's inside the effect's never returns\n", what.c_str());
            std::abort();
        }));
    }
} // namespace

// A host that answers the effect's calls with calls of its own on the same thread,
// as MusE does. Each step returns, and the host hears of what changed, on its own
// thread, with the editor closed and open.
TEST (Vst2ModuleEditorTest, ReturnsToAHostThatCallsBackFromInsideItsCallbacks)
{
    X11HostWindow window;
    Vst2Host host (BRINK_VST2_MODULE);
    host.callBackFromCallbacks();
    host.open();
    host.setSampleRate (48000.0f);
    host.setBlockSize (512);
    host.resume();
    host.setParameter (7, oversamplingBy2);
    const auto chunk = host.getChunk();
    host.setParameter (7, 1.0f);

    const struct
    {
        std::string name;
        int notice;
        std::function<void()> make;
    } steps[] = {
        { "a chunk set", Vst2Host::updateDisplayOpcode, [&] { host.setChunk (chunk); } },
        { "a latency change", Vst2Host::ioChangedOpcode, [&] { host.setParameter (7, 1.0f); } },
        // After the hold-off that follows a chunk (Ardour sends a program and the chunk).
        { "a program change", Vst2Host::updateDisplayOpcode, [&] { runFor (host, 300); host.setProgram (0); } },
    };
    const std::vector<std::vector<float>> silence (2, std::vector<float> (512));

    for (const bool editorOpen : { false, true })
    {
        const std::string state = editorOpen ? ", the editor open" : ", the editor closed";
        if (editorOpen)
        {
            window.setSize (editorWidth, editorHeight);
            returnsOrEnds ("the editor's opening", [&] { EXPECT_TRUE (host.openEditor (window.getWindowId())); });
        }

        for (const auto& step : steps)
        {
            const auto since = host.getCallbacks().size();
            returnsOrEnds (step.name + state, [&] {
                step.make();
                host.processReplacing (silence);
                EXPECT_TRUE (host.waitForCallback (step.notice, since)) << step.name << state;
            });
            EXPECT_TRUE (heardOnItsOwnThread (host, since, step.notice)) << step.name << state;
        }

        if (editorOpen)
            returnsOrEnds ("the editor's closing", [&] { host.closeEditor(); });
    }
}

namespace
{
    int parameterIndex (Vst2Host& host, const std::string& name)
    {
        for (int i = 0; i < host.getNumParameters(); ++i)
            if (host.getParameterName (i) == name)
                return i;
        return -1;
    }
} // namespace

// Two instances with their editors open: the host closes one while the user is in
// the middle of something in the other, which the user then finishes there.
TEST (Vst2ModuleEditorTest, ClosingOneEditorLeavesWhatTheUserDoesInAnothersAlone)
{
    // Below the first, where nothing of the first covers it.
    constexpr int secondEditorY = editorHeight + 40;

    for (const auto& c : test::otherEditorCases)
    {
        X11HostWindow firstWindow;
        X11HostWindow secondWindow (0, secondEditorY);
        Vst2Host first (BRINK_VST2_MODULE);
        Vst2Host second (BRINK_VST2_MODULE);
        ASSERT_TRUE (startWithEditor (first, firstWindow)) << c.name;
        ASSERT_TRUE (startWithEditor (second, secondWindow)) << c.name;

        test::EditorUser user (0, secondEditorY, [&] (int milliseconds) {
            runFor (first, milliseconds / 2);
            runFor (second, milliseconds / 2);
        });
        c.begin (user);
        first.closeEditor();
        c.finish (user);

        const auto parameter = parameterIndex (second, c.parameterName);
        // Once the editor has handled the keys or the click, which a loaded machine delays.
        for (int attempt = 0; attempt < 100 && second.getParameterText (parameter) != c.valueText; ++attempt)
            runFor (second, 20);
        EXPECT_EQ (second.getParameterText (parameter), c.valueText) << c.name;
        second.closeEditor();
    }
}

} // namespace rimo
