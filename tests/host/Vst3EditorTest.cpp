#include "tests/host/EditorUser.h"
#include "tests/host/HeardEdits.h"
#include "tests/host/ScopedXErrorLog.h"
#include "tests/host/Vst3Module.h"
#include "tests/host/X11FrameOwner.h"
#include "tests/support/MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace rimo
{
namespace
{
    constexpr int editorWidth = 680;
    constexpr int editorHeight = 424;

    // A host's plug-in window: a top-level window on the display, painted in a
    // colour no editor uses, with the editor the host got from the plug-in at a
    // fixed place inside it.
    class HostWindow : public juce::Component
    {
    public:
        static constexpr int editorX = 40;
        static constexpr int editorY = 40;
        static inline const juce::Colour backdrop { 0xffff00ff };

        explicit HostWindow (std::unique_ptr<juce::AudioProcessorEditor> hostedEditor)
            : editor (std::move (hostedEditor))
        {
            setOpaque (true);
            addAndMakeVisible (*editor);
            editor->setTopLeftPosition (editorX, editorY);
            setBounds (0, 0, test::PrivateDisplay::width - 80, test::PrivateDisplay::height - 80);
            addToDesktop (0);
            setVisible (true);
        }

        // JUCE's X embedding posts calls that hold a raw pointer to itself: they run
        // before the embedded editor goes.
        ~HostWindow() override
        {
            test::runMessageLoop (0);
        }

        juce::AudioProcessorEditor& getEditor() const noexcept { return *editor; }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (backdrop);
        }

    private:
        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };

    // The whole X display, as a user would see it: grabbed with xwd, converted to
    // PNG by ImageMagick and kept as name.png in the build folder.
    juce::Image grabScreen (const juce::String& name)
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (name + ".png");
        file.deleteFile();
        const auto command = "xwd -root -silent | convert xwd:- 'png:" + file.getFullPathName() + "'";
        if (std::system (command.toRawUTF8()) != 0)
            return {};
        return juce::ImageFileFormat::loadFrom (file);
    }

    bool isBackdrop (const juce::Image& screen, int x, int y)
    {
        return screen.getPixelAt (x, y) == HostWindow::backdrop;
    }

    // How many pixels of row y, from the editor's left edge on, are not the host
    // window's backdrop; and the same down column x from the editor's top edge.
    int editorWidthInRow (const juce::Image& screen, int y)
    {
        int x = HostWindow::editorX;
        while (x < screen.getWidth() && ! isBackdrop (screen, x, y))
            ++x;
        return x - HostWindow::editorX;
    }

    int editorHeightInColumn (const juce::Image& screen, int x)
    {
        int y = HostWindow::editorY;
        while (y < screen.getHeight() && ! isBackdrop (screen, x, y))
            ++y;
        return y - HostWindow::editorY;
    }

    // A point of the editor at the given scale, from its coordinates at 100 %.
    juce::Colour editorPixel (const juce::Image& screen, float scale, int x, int y)
    {
        return screen.getPixelAt (HostWindow::editorX + juce::roundToInt ((float) x * scale),
                                  HostWindow::editorY + juce::roundToInt ((float) y * scale));
    }
    bool isCloseTo (juce::Colour a, juce::Colour b)
    {
        const auto near = [] (juce::uint8 x, juce::uint8 y) { return std::abs ((int) x - (int) y) <= 8; };
        return near (a.getRed(), b.getRed()) && near (a.getGreen(), b.getGreen()) && near (a.getBlue(), b.getBlue());
    }

    // Hues go round: red is near 0 and near 1.
    bool isHue (juce::Colour c, float hue)
    {
        const auto distance = std::abs (c.getHue() - hue);
        return std::min (distance, 1.0f - distance) < 0.05f && c.getSaturation() > 0.5f;
    }

    // The dark theme's accent (a selected header button) and graph background.
    const juce::Colour accent { 0xffeeac18 };
    const juce::Colour graphBackground { 0xff232429 };

    // Points of the editor at 100 %, from the header's layout at 680 pixels (margin
    // 8, a 24-pixel strip at y 8 with A, copy and B at x 564, 588, 612 and a
    // 12-pixel gap before them) and the history's (x 160 to 592, y 64 to 232, grid
    // lines every 43.2 and 28 pixels).
    const struct
    {
        const char* what;
        int x;
        int y;
        bool (*holds) (juce::Colour);
    } probes[] = {
        { "the selected A button, off its letter", 567, 20,
          [] (juce::Colour c) { return isHue (c, accent.getHue()); } },
        { "the header between the undo and A groups", 558, 20,
          [] (juce::Colour c) { return c.getSaturation() < 0.3f && c.getBrightness() < 0.4f; } },
        { "the history between its grid lines", 180, 78, [] (juce::Colour c) { return c == graphBackground; } },
    };

    bool showsEveryProbe (const juce::Image& screen, float scale)
    {
        return std::all_of (std::begin (probes), std::end (probes), [&] (const auto& probe) { return probe.holds (editorPixel (screen, scale, probe.x, probe.y)); });
    }
} // namespace

class Vst3EditorTest : public Vst3ModuleTest
{
protected:
    std::unique_ptr<HostWindow> openEditor (juce::AudioPluginInstance& plugin)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
        if (editor == nullptr)
            return {};
        auto window = std::make_unique<HostWindow> (std::move (editor));
        pumpMessages();
        return window;
    }

    // A loaded machine may take seconds to paint after the resize: grabs the screen
    // until the probes show the editor or time is up, when the last grab shows why.
    static juce::Image grabPaintedScreen (const juce::String& name, float scale)
    {
        auto screen = grabScreen (name);
        for (int i = 0; i < 20 && screen.isValid() && ! showsEveryProbe (screen, scale); ++i)
        {
            pumpMessages (250);
            screen = grabScreen (name);
        }
        return screen;
    }

    // Runs the message loops of host and plug-in until the editor has the size, so
    // the plug-in has painted it too.
    static bool waitForSize (HostWindow& window, int width, int height)
    {
        for (int i = 0; i < 100; ++i)
        {
            if (window.getEditor().getWidth() == width && window.getEditor().getHeight() == height)
            {
                pumpMessages (300);
                return true;
            }
            pumpMessages();
        }
        return false;
    }
};

TEST_F (Vst3EditorTest, ShowsTheEditorOnTheDisplayAtTheHostsScale)
{
    const auto plugin = createInstance();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());
    const auto window = openEditor (*plugin);
    ASSERT_NE (window, nullptr);
    window->getEditor().setSize (editorWidth, editorHeight); // whatever size was stored

    juce::Image fullSize;
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto percent = juce::String (juce::roundToInt (scale * 100.0f));
        window->getEditor().setScaleFactor (scale);
        const auto width = juce::roundToInt (editorWidth * scale);
        const auto height = juce::roundToInt (editorHeight * scale);
        ASSERT_TRUE (waitForSize (*window, width, height)) << percent << " %: the host window is "
                                                           << window->getEditor().getWidth() << " x "
                                                           << window->getEditor().getHeight();

        const auto screen = grabPaintedScreen ("vst3-editor-" + percent, scale);
        ASSERT_TRUE (screen.isValid()) << percent << " %";
        ASSERT_TRUE (isBackdrop (screen, HostWindow::editorX - 1, HostWindow::editorY - 1)) << percent << " %";

        // Below the header, where nothing of the host's backdrop may show.
        EXPECT_EQ (editorWidthInRow (screen, HostWindow::editorY + height / 2), width) << percent << " %";
        EXPECT_EQ (editorHeightInColumn (screen, HostWindow::editorX + width / 2), height) << percent << " %";

        for (const auto& probe : probes)
        {
            const auto pixel = editorPixel (screen, scale, probe.x, probe.y);
            EXPECT_TRUE (probe.holds (pixel)) << percent << " %, " << probe.what << ": " << pixel.toDisplayString (true);
            if (scale != 1.0f)
            {
                EXPECT_TRUE (isCloseTo (pixel, editorPixel (fullSize, 1.0f, probe.x, probe.y)))
                    << percent << " %, " << probe.what << " as at 100 %";
            }
        }
        if (scale == 1.0f)
            fullSize = screen;
    }
}

TEST_F (Vst3EditorTest, ReopensAtTheSizeItWasLeftAt)
{
    const struct
    {
        const char* reopened;
        bool inANewInstance;
        int width;
        int height;
    } cases[] = {
        { "by the same instance", false, 800, 500 },
        { "by a new instance of the plug-in", true, 760, 470 },
    };

    for (const auto& c : cases)
    {
        auto plugin = createInstance();
        ASSERT_NE (plugin, nullptr) << c.reopened;
        {
            const auto window = openEditor (*plugin);
            ASSERT_NE (window, nullptr) << c.reopened;
            window->getEditor().setSize (c.width, c.height); // the host resizes its window
            ASSERT_TRUE (waitForSize (*window, c.width, c.height)) << c.reopened;
        }
        pumpMessages();

        if (c.inANewInstance)
        {
            plugin.reset();
            plugin = createInstance();
            ASSERT_NE (plugin, nullptr) << c.reopened;
        }

        const auto window = openEditor (*plugin);
        ASSERT_NE (window, nullptr) << c.reopened;
        EXPECT_TRUE (waitForSize (*window, c.width, c.height))
            << c.reopened << ": reopened at " << window->getEditor().getWidth() << " x "
            << window->getEditor().getHeight();
    }
}

namespace
{
    // A host's audio thread: processes noise through the plug-in block by block
    // until stopped, and notes any sample that is not finite or far above full scale.
    class AudioThread
    {
    public:
        static constexpr int blockSize = 512;

        explicit AudioThread (juce::AudioPluginInstance& pluginToRun)
            : plugin (pluginToRun),
              thread ([this] { run(); })
        {
        }

        ~AudioThread()
        {
            stop();
        }

        void stop()
        {
            running = false;
            if (thread.joinable())
                thread.join();
        }

        int getBlocksProcessed() const noexcept { return blocks; }
        bool gaveOnlySaneOutput() const noexcept { return sane; }

    private:
        void run()
        {
            const auto source = test::noise (2, blockSize, 5);
            juce::AudioBuffer<float> block (2, blockSize);
            juce::MidiBuffer midi;
            while (running)
            {
                // About as fast as a host plays: the meters drain their queues on timers.
                std::this_thread::sleep_for (std::chrono::milliseconds (blockSize * 1000 / 48000));
                for (int c = 0; c < 2; ++c)
                    block.copyFrom (c, 0, source, c, 0, blockSize);
                plugin.processBlock (block, midi);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < blockSize; ++i)
                        if (! std::isfinite (block.getSample (c, i)) || std::abs (block.getSample (c, i)) > 1.05f)
                            sane = false;
                ++blocks;
            }
        }

        juce::AudioPluginInstance& plugin;
        std::atomic<bool> running { true };
        std::atomic<int> blocks { 0 };
        std::atomic<bool> sane { true };
        std::thread thread;
    };

    juce::AudioBuffer<float> processedFromStart (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input)
    {
        plugin.releaseResources();
        plugin.prepareToPlay (48000.0, AudioThread::blockSize);
        auto output = input;
        juce::MidiBuffer midi;
        for (int start = 0; start < output.getNumSamples(); start += AudioThread::blockSize)
        {
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, AudioThread::blockSize);
            plugin.processBlock (block, midi);
        }
        return output;
    }
} // namespace

TEST_F (Vst3EditorTest, OpensAndClosesFiftyTimesWhileAudioIsProcessed)
{
    constexpr int cycles = 50;
    const auto plugin = createInstance (48000.0, AudioThread::blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, AudioThread::blockSize);

    {
        AudioThread audio (*plugin);
        for (int cycle = 0; cycle < cycles; ++cycle)
        {
            const auto window = openEditor (*plugin);
            ASSERT_NE (window, nullptr) << "cycle " << cycle;
            pumpMessages (60); // long enough for the meters and the history to take a few blocks
        }
        const auto blocksWithEditors = audio.getBlocksProcessed();
        pumpMessages (100);
        audio.stop();
        EXPECT_GT (blocksWithEditors, cycles) << "the audio thread ran while the editors were open";
        EXPECT_GT (audio.getBlocksProcessed(), blocksWithEditors) << "and went on after the last one closed";
        EXPECT_TRUE (audio.gaveOnlySaneOutput());
    }

    // With every editor gone, the instance processes exactly as one that never had one.
    const auto fresh = createInstance (48000.0, AudioThread::blockSize);
    ASSERT_NE (fresh, nullptr);
    const auto input = test::noise (2, 16 * AudioThread::blockSize, 9);
    const auto expected = processedFromStart (*fresh, input);
    const auto output = processedFromStart (*plugin, input);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (c, i), expected.getSample (c, i)) << "channel " << c << ", sample " << i;
    EXPECT_GT (expected.getMagnitude (0, input.getNumSamples()), 0.1f);
}

namespace
{
    // Points of the editor at 100 % while the limiter plays loud noise: the
    // history (x 160 to 592, y 64 to 232) has its newest values at the right, the
    // output level filled up from the bottom in grey and the gain change hanging
    // from the top in red; the output-level meter is the 16-pixel bar at x 592.
    const struct
    {
        const char* what;
        int x;
        int y;
        bool (*holds) (juce::Colour);
    } playingProbes[] = {
        { "the newest output level, at the history's floor", 588, 228,
          [] (juce::Colour c) { return c.getSaturation() < 0.2f && c.getBrightness() > 0.35f; } },
        { "the newest gain change, under the history's top", 588, 66, [] (juce::Colour c) { return isHue (c, 0.0f); } },
        { "the history from before the audio started", 180, 160, [] (juce::Colour c) { return c == graphBackground; } },
        { "the output-level meter at its floor", 600, 228, [] (juce::Colour c) { return isHue (c, 1.0f / 3.0f); } },
    };
} // namespace

TEST_F (Vst3EditorTest, ShowsTheLimitersOutputInItsMetersAndHistory)
{
    const auto plugin = createInstance (48000.0, AudioThread::blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, AudioThread::blockSize);
    const auto window = openEditor (*plugin);
    ASSERT_NE (window, nullptr);
    window->getEditor().setSize (editorWidth, editorHeight); // whatever size was stored
    ASSERT_TRUE (waitForSize (*window, editorWidth, editorHeight));

    // Two of the history's five seconds.
    AudioThread audio (*plugin);
    pumpMessages (2000);
    const auto screen = grabScreen ("vst3-editor-playing");
    audio.stop();
    ASSERT_TRUE (screen.isValid());

    for (const auto& probe : playingProbes)
    {
        const auto pixel = editorPixel (screen, 1.0f, probe.x, probe.y);
        EXPECT_TRUE (probe.holds (pixel)) << probe.what << ": " << pixel.toDisplayString (true);
    }
}

namespace
{
    // The oversampling factor 2 as a host value: the range is the factors 1 to 4.
    constexpr float oversamplingBy2 = 1.0f / 3.0f;

    /** What JUCE's hosting hears of a hosted plug-in's parameters: the gestures,
        and the values inside them. Outside a gesture it also reports the values
        it reads again after a state load, which are no edits. Message thread. */
    class HostEars : public juce::AudioProcessorParameter::Listener
    {
    public:
        explicit HostEars (juce::AudioPluginInstance& pluginToHear)
            : plugin (pluginToHear)
        {
            for (auto* parameter : plugin.getParameters())
                parameter->addListener (this);
        }

        ~HostEars() override
        {
            for (auto* parameter : plugin.getParameters())
                parameter->removeListener (this);
        }

        void parameterValueChanged (int index, float value) override
        {
            if (openGestures.count (index) != 0)
                heard.value (index, value);
        }

        void parameterGestureChanged (int index, bool starting) override
        {
            if (starting)
            {
                openGestures.insert (index);
                heard.begin (index);
            }
            else
            {
                openGestures.erase (index);
                heard.end (index);
            }
        }

        test::HeardEdits heard;

    private:
        juce::AudioPluginInstance& plugin;
        std::set<int> openGestures;
    };

    std::vector<float> hostValues (const juce::AudioPluginInstance& plugin)
    {
        std::vector<float> values;
        for (const auto* parameter : plugin.getParameters())
            values.push_back (parameter->getValue());
        return values;
    }

    // The values the plug-in holds. JUCE's hosting reads every value again when
    // it sets a state; after a change the host made itself, nothing else tells it.
    std::vector<float> valuesHeldBy (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock state;
        plugin.getStateInformation (state);
        plugin.setStateInformation (state.getData(), (int) state.getSize());
        return hostValues (plugin);
    }

    /** The host's own changes of changeCases as JUCE's hosting makes them, with
        what has to come before them. */
    class HostChanges
    {
    public:
        explicit HostChanges (juce::AudioPluginInstance& pluginToChange)
            : plugin (pluginToChange)
        {
        }

        void prepare (test::Change change)
        {
            if (change == test::Change::stateLoad)
            {
                plugin.getParameters()[7]->setValue (oversamplingBy2);
                plugin.getStateInformation (state);
                plugin.getParameters()[7]->setValue (1.0f);
            }
            else if (change == test::Change::programChange)
            {
                // Past the hold-off after the state JUCE's hosting restored at creation.
                juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
            }
        }

        void make (test::Change change)
        {
            if (change == test::Change::stateLoad)
                plugin.setStateInformation (state.getData(), (int) state.getSize());
            else if (change == test::Change::programChange)
                plugin.setCurrentProgram (1);
            else if (change == test::Change::hostParameter)
                plugin.getParameters()[0]->setValue (0.5f);
        }

    private:
        juce::AudioPluginInstance& plugin;
        juce::MemoryBlock state;
    };
} // namespace

TEST_F (Vst3EditorTest, TellsTheHostTheUsersChangesAsGesturesAndNoneOfItsOwn)
{
    const auto presets = test::PrivateUserFolder::get() / "Rimo Digital" / "Brink" / "Presets";
    std::filesystem::create_directories (presets);
    juce::File (presets.string()).getChildFile ("Warm.xml").replaceWithText (test::warmPreset);

    for (const auto& c : test::changeCases)
    {
        const auto plugin = createInstance();
        ASSERT_NE (plugin, nullptr);
        const auto window = openEditor (*plugin);
        ASSERT_NE (window, nullptr);
        window->getEditor().setSize (editorWidth, editorHeight); // whatever size was stored
        ASSERT_TRUE (waitForSize (*window, editorWidth, editorHeight));

        test::EditorUser user (HostWindow::editorX, HostWindow::editorY, [] (int milliseconds) { pumpMessages (milliseconds); });
        HostChanges hostChanges (*plugin);
        user.prepare (c.change);
        hostChanges.prepare (c.change);
        const auto before = hostValues (*plugin);

        HostEars ears (*plugin);
        if (! user.make (c.change))
            hostChanges.make (c.change);
        pumpMessages (100);

        EXPECT_EQ (ears.heard.perParameter(), test::expectedHearing (c)) << c.name;

        const auto after = valuesHeldBy (*plugin);
        for (const auto& [index, value] : ears.heard.lastValues)
            EXPECT_EQ (value, after[(std::size_t) index]) << c.name << ": the host's last value of " << index;
        for (const auto index : c.changed)
            EXPECT_NE (after[(std::size_t) index], before[(std::size_t) index]) << c.name << ": parameter " << index;
    }
}

// JUCE asks for the window tree above each of its windows whenever any top-level
// window moves; a window gone with its frame, which its owner hears of only later,
// must not make that an X error of the host's. The host's handler still hears its
// own errors.
TEST_F (Vst3EditorTest, AMessageBoxGoneWithItsFrameGivesTheHostNoXError)
{
    const test::ScopedXErrorLog hostsErrorHandler;
    const auto plugin = createInstance();
    ASSERT_NE (plugin, nullptr);
    auto window = openEditor (*plugin);
    ASSERT_NE (window, nullptr);
    window->getEditor().setSize (editorWidth, editorHeight); // whatever size was stored
    ASSERT_TRUE (waitForSize (*window, editorWidth, editorHeight));

    test::EditorUser user (HostWindow::editorX, HostWindow::editorY, [] (int milliseconds) { pumpMessages (milliseconds); });
    user.openAbout();
    test::X11FrameOwner windowManager;
    const auto hostWindow = (unsigned long) window->getPeer()->getNativeHandle();
    const auto aboutBox = windowManager.findBoxOtherThan (hostWindow);
    ASSERT_NE (aboutBox, 0u) << "the About box is not shown";
    // Long enough for the box to repaint what the framing exposed: JUCE's painting
    // of a window that is gone still reaches the host's handler.
    windowManager.frame (aboutBox);
    pumpMessages (500);
    windowManager.destroyFrame();
    windowManager.moveOwnWindow();
    pumpMessages (100);
    windowManager.queryDestroyedFrame();
    window.reset();
    pumpMessages (100);

    EXPECT_EQ (hostsErrorHandler.describeErrors (windowManager.getDisplay()), "");
    ASSERT_EQ (hostsErrorHandler.getErrors().size(), 1u);
    EXPECT_EQ (hostsErrorHandler.getErrors()[0].display, windowManager.getDisplay());
}

} // namespace rimo
