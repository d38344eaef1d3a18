/*
 * Tests BaseAnalyzer through small subclasses that count their hops and settings applications, and
 * that let a test pick the analysis verdict and run extra work in the middle of an analysis. The
 * fixture prepares a stereo 48 kHz analyser, so a hop is 960 samples, and the case tables are
 * built on that number. Writing blocks and calling timerCallback directly, on the test's own
 * thread, stands in for the audio and message threads. The tests cover hop sizing, silence dropped
 * while idle, overflow and its single report, unusable rates, and the settings button and dialog,
 * some of them with components on the desktop and the message loop running.
 */
#include "editor/BaseAnalyzer.h"

#include "editor/LevelMeter.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/SignalFormats.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

namespace rimo::editor
{
namespace
{
    using audio::Signal;
    using test::makeFormat;

    Signal<float> loudBlock (int numSamples)
    {
        // Every sample is 0.5, far above the silence level, so these blocks are queued even while
        // the analyser is idle.
        return Signal<float> (2, numSamples, 0.5f);
    }

    /** Counts the hops it is given; its verdict and an optional action during the
        analysis are up to the test. */
    class CountingAnalyzer : public BaseAnalyzer
    {
    public:
        bool analyse (const Signal<float>& block, std::int64_t) override
        {
            ++numAnalyses;
            lastHopSize = block.getNumSamples();

            if (duringAnalysis)
                duringAnalysis();

            // A false verdict means the hop showed nothing, which is how makeIdle and the race
            // test make the base class go idle.
            return verdict;
        }

        void applySettings() override
        {
            // Counting the calls lets the tests tell which ways of closing the dialog apply the
            // settings.
            ++numApplies;
        }

        int numApplies = 0;
        int numAnalyses = 0;
        int lastHopSize = 0;
        bool verdict = true;
        std::function<void()> duringAnalysis;
    };

    /** An analyser that offers settings (an empty page). */
    class SettingsAnalyzer : public CountingAnalyzer
    {
    public:
        // Returning true here is what makes the settings button visible once the analyser is laid
        // out.
        bool hasSettings() const override { return true; }
    };

    class BaseAnalyzerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // At 48 kHz a hop is 48000 / 50 = 960 samples.
            analyzer.prepare (makeFormat (2, 48000.0));
        }

        /** Leaves the analyser idle: one hop analysed as showing nothing. */
        void makeIdle()
        {
            analyzer.verdict = false;
            // 961 samples is one more than a hop, so exactly one hop is analysed and 1 sample
            // stays queued.
            analyzer.write (loudBlock (961));
            analyzer.timerCallback();
            ASSERT_TRUE (analyzer.isIdle());
        }

        CountingAnalyzer analyzer;
    };
} // namespace

TEST_F (BaseAnalyzerTest, AnalysesEveryWholeHopBeyondTheQueuedSamples)
{
    struct Case
    {
        int queued;
        int analyses;
    };

    // More than a hop's samples must be waiting before a hop is taken.
    for (const auto c : { Case { 960, 0 }, Case { 961, 1 }, Case { 1920, 1 }, Case { 1921, 2 } })
    {
        // The reset empties the queue, so each case starts from nothing.
        analyzer.reset();
        analyzer.numAnalyses = 0;
        analyzer.write (loudBlock (c.queued));
        // Traced: 960 queued gives no hop, 961 gives one and leaves 1, 1920 gives one and leaves
        // 960, and 1921 gives two and leaves 1.
        analyzer.timerCallback();

        EXPECT_EQ (analyzer.numAnalyses, c.analyses) << c.queued;
        EXPECT_EQ (analyzer.getNumQueuedSamples(), c.queued - 960 * c.analyses) << c.queued;
    }
}

TEST_F (BaseAnalyzerTest, HopsAreAFiftiethOfTheSampleRate)
{
    struct Case
    {
        double sampleRate;
        int hopSize;
    };

    // The hop is the rate divided by 50, for example 44100 / 50 = 882 and 22050 / 50 = 441.
    // Writing hopSize + 1 samples makes exactly one hop due.
    for (const auto c : { Case { 44100.0, 882 }, Case { 48000.0, 960 }, Case { 96000.0, 1920 }, Case { 22050.0, 441 } })
    {
        analyzer.prepare (makeFormat (2, c.sampleRate));
        analyzer.write (loudBlock (c.hopSize + 1));
        analyzer.timerCallback();

        EXPECT_EQ (analyzer.getBlockSize(), c.hopSize) << c.sampleRate;
        EXPECT_EQ (analyzer.lastHopSize, c.hopSize) << c.sampleRate;
    }
}

TEST_F (BaseAnalyzerTest, DropsSilenceWhileIdleAndQueuesTheFirstLoudBlock)
{
    makeIdle();
    const auto queued = analyzer.getNumQueuedSamples();

    // An RMS of 1e-11 is silent, so the block is dropped and the analyser stays idle. The 1e-9
    // block below is loud enough to be queued and to wake it.
    analyzer.write (Signal<float> (2, 480, 1e-11f));
    EXPECT_EQ (analyzer.getNumQueuedSamples(), queued);
    EXPECT_TRUE (analyzer.isIdle());

    analyzer.write (Signal<float> (2, 480, 1e-9f));
    EXPECT_EQ (analyzer.getNumQueuedSamples(), queued + 480);
    EXPECT_FALSE (analyzer.isIdle());
}

TEST_F (BaseAnalyzerTest, SilenceIsTheOverallRmsAtMostTheSilenceLevel)
{
    Signal<float> oneLoudChannel (2, 100, 0.0f);
    // The RMS is taken over both channels together: sqrt (1e-18 / 200) is about 7.1e-11, which is
    // silent. With 1e-8 it is about 7.1e-10, which is not. Together the cases put the silence
    // level at 1e-10 or above and below 2e-10.
    oneLoudChannel.getWritePointer (1)[50] = 1e-9f; // overall RMS 1e-9 / sqrt (200)

    // An empty signal and a signal with no samples both count as silent.
    EXPECT_TRUE (BaseAnalyzer::isSilent ({}));
    EXPECT_TRUE (BaseAnalyzer::isSilent (Signal<float> (2, 0)));
    EXPECT_TRUE (BaseAnalyzer::isSilent (Signal<float> (2, 100, 1e-10f)));
    EXPECT_FALSE (BaseAnalyzer::isSilent (Signal<float> (2, 100, 2e-10f)));
    EXPECT_TRUE (BaseAnalyzer::isSilent (oneLoudChannel));
    oneLoudChannel.getWritePointer (1)[50] = 1e-8f;
    EXPECT_FALSE (BaseAnalyzer::isSilent (oneLoudChannel));
}

// A loud block written while the timer analyses must not be stranded in a queue
// that the analysis then declares idle.
TEST_F (BaseAnalyzerTest, StaysActiveWhenLoudAudioArrivesDuringAnAnalysisOfSilence)
{
    analyzer.verdict = false;
    // The callback clears itself, so it writes only once. After the silent hop the queue holds 1 +
    // 2000 = 2001 samples, which is more than two hops (1920), so the next timer call analyses 2.
    analyzer.duringAnalysis = [this] { analyzer.write (loudBlock (2000)); analyzer.duringAnalysis = nullptr; };
    analyzer.write (loudBlock (961));
    analyzer.timerCallback();

    EXPECT_FALSE (analyzer.isIdle());
    analyzer.numAnalyses = 0;
    analyzer.timerCallback();
    EXPECT_EQ (analyzer.numAnalyses, 2);
}

TEST_F (BaseAnalyzerTest, AnOverflowEmptiesTheQueueAndTheTimerReportsItOnce)
{
    ::testing::internal::CaptureStderr();
    // A single 48001-sample block overflows. The queue is emptied, and only the 100 samples that
    // follow remain. The write itself prints nothing, because the report is left to the timer.
    analyzer.write (loudBlock (48001));
    analyzer.write (loudBlock (100));
    const auto writtenOnTheAudioThread = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ (writtenOnTheAudioThread, "");
    EXPECT_EQ (analyzer.getNumQueuedSamples(), 100);

    ::testing::internal::CaptureStderr();
    analyzer.timerCallback();
    // Two timer calls but one message, because the overflow is reported only once.
    analyzer.timerCallback();
    EXPECT_EQ (::testing::internal::GetCapturedStderr(), std::string (BaseAnalyzer::overflowMessage) + "\n");
}

TEST_F (BaseAnalyzerTest, OneSecondQueuedIsNoOverflow)
{
    // A 48000-sample block followed by 100 more does not overflow, unlike the single 48001-sample
    // block above.
    analyzer.write (loudBlock (48000));
    analyzer.write (loudBlock (100));
    EXPECT_EQ (analyzer.getNumQueuedSamples(), 48100);
}

TEST (BaseAnalyzerStandaloneTest, DropsBlocksUntilPreparedWithoutReportingOverflows)
{
    // This analyser is never prepared, so every write is dropped and nothing counts as an
    // overflow.
    CountingAnalyzer analyzer;
    ::testing::internal::CaptureStderr();

    for (int i = 0; i < 4; ++i)
        analyzer.write (loudBlock (48000));

    analyzer.timerCallback();
    EXPECT_EQ (::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ (analyzer.getNumQueuedSamples(), 0);
    EXPECT_EQ (analyzer.numAnalyses, 0);
}

TEST_F (BaseAnalyzerTest, AnUnusableRateLeavesItUnprepared)
{
    for (const auto rate : { 0.0, -48000.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() })
    {
        // A valid prepare comes first in each round, so the test checks that an unusable rate
        // undoes a prepared state.
        analyzer.prepare (makeFormat (2, 48000.0));
        analyzer.prepare (makeFormat (2, rate));
        ::testing::internal::CaptureStderr();

        for (int i = 0; i < 4; ++i)
            analyzer.write (loudBlock (48000));
        analyzer.timerCallback();

        EXPECT_EQ (::testing::internal::GetCapturedStderr(), "") << rate;
        EXPECT_EQ (analyzer.getBlockSize(), 0) << rate;
        EXPECT_EQ (analyzer.getNumQueuedSamples(), 0) << rate;
    }

    // numAnalyses accumulates over all four rates, so none of them analysed anything.
    EXPECT_EQ (analyzer.numAnalyses, 0);
}

TEST_F (BaseAnalyzerTest, HopsOfAVeryHighRateStayAnInt)
{
    // 1e12 / 50 = 2e10 does not fit an int, so the hop size is clamped to its maximum.
    analyzer.prepare (makeFormat (2, 1.0e12));
    EXPECT_EQ (analyzer.getBlockSize(), std::numeric_limits<int>::max());
}

TEST_F (BaseAnalyzerTest, ResetAndPrepareEmptyTheQueueAndLeaveIdle)
{
    for (const auto& restart : std::vector<std::function<void()>> { [this] { analyzer.reset(); },
                                                                    [this] { analyzer.prepare (makeFormat (1, 44100.0)); } })
    {
        // makeIdle leaves 1 sample queued, so a queue of 0 afterwards shows that the restart
        // emptied it.
        makeIdle();
        restart();
        EXPECT_FALSE (analyzer.isIdle());
        EXPECT_EQ (analyzer.getNumQueuedSamples(), 0);
    }
}

TEST_F (BaseAnalyzerTest, ADoubleClickResets)
{
    makeIdle();
    // The last argument, 2, is the click count that makes this a double click.
    analyzer.mouseDoubleClick (test::mouseEvent (analyzer, { 5, 5 }, { 5, 5 }, {}, 2));

    EXPECT_FALSE (analyzer.isIdle());
    EXPECT_EQ (analyzer.getNumQueuedSamples(), 0);
}

TEST (BaseAnalyzerStandaloneTest, OnlyOkAndApplyTakeTheSettingsIntoEffect)
{
    struct Case
    {
        const char* name;
        std::function<void (BaseAnalyzer&)> action;
        int applies;
    };

    // Only the applied result and the Apply callback, which is given the analyser's own settings,
    // reach applySettings.
    const Case cases[] = {
        { "OK", [] (BaseAnalyzer& a) { a.settingsDialogClosed (gui::PropertyEditor::applied); }, 1 },
        { "Cancel", [] (BaseAnalyzer& a) { a.settingsDialogClosed (gui::PropertyEditor::cancelled); }, 0 },
        { "deleted", [] (BaseAnalyzer& a) { a.settingsDialogClosed (gui::PropertyEditor::dismissedByDeletion); }, 0 },
        { "Apply", [] (BaseAnalyzer& a) { a.settingsApplied (nullptr, &a.getSettings()); }, 1 },
    };

    for (const auto& c : cases)
    {
        CountingAnalyzer analyzer;
        c.action (analyzer);
        EXPECT_EQ (analyzer.numApplies, c.applies) << c.name;
    }
}

TEST (BaseAnalyzerStandaloneTest, TheSettingsDialogClosesWithTheAnalyzer)
{
    auto analyzer = std::make_unique<CountingAnalyzer>();
    analyzer->setSize (100, 100);
    analyzer->showSettings();

    // The SafePointer turns null once the dialog component is deleted, which is checked after the
    // analyser is destroyed.
    const juce::Component::SafePointer<juce::Component> dialog (analyzer->getSettingsDialog());
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isOnDesktop());

    analyzer.reset();
    EXPECT_EQ (dialog, nullptr);
}

TEST (BaseAnalyzerStandaloneTest, HasNoSettingsOfItsOwn)
{
    CountingAnalyzer analyzer;
    EXPECT_FALSE (analyzer.hasSettings());
    // The base class offers no properties, so a settings page built from them would be empty.
    EXPECT_TRUE (analyzer.getPropertyRepresentations().empty());
}

TEST (BaseAnalyzerStandaloneTest, IsADockablePanelWithAnEmptyTitle)
{
    CountingAnalyzer analyzer;
    const gui::DockableComponent& panel = analyzer;
    EXPECT_TRUE (panel.getTitle().isEmpty());
}

TEST (BaseAnalyzerStandaloneTest, TheSettingsButtonIsAWrenchWithoutBackground)
{
    SettingsAnalyzer analyzer;
    auto& button = analyzer.getSettingsButton();

    EXPECT_EQ (button.getParentComponent(), &analyzer);
    EXPECT_EQ (button.getName(), "Settings");
    EXPECT_EQ (button.getTooltip(), "Show Analyzer Settings");
    EXPECT_EQ (button.getStyleFlags(), gui::IconButton::noBackgroundStyle);
    EXPECT_GT (button.getIconSize ({ 28.0f, 28.0f }), 0.0f);
    EXPECT_FALSE (button.isVisible()) << "hidden until laid out";
}

// The button sits in the bottom-left corner whenever the analyser offers settings.
TEST (BaseAnalyzerStandaloneTest, TheSettingsButtonShowsExactlyWhileThereAreSettings)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<BaseAnalyzer>()> make;
        int width, height;
        bool visible;
    };

    // Each call returns a factory with the compact mode captured, so every case builds a fresh
    // meter.
    const auto levelMeter = [] (bool compact) {
        return [compact] {
            auto meter = std::make_unique<LevelMeter>();
            meter->setCompactMode (compact);
            return std::unique_ptr<BaseAnalyzer> (std::move (meter));
        };
    };

    const Case cases[] = {
        { "no settings", [] { return std::make_unique<CountingAnalyzer>(); }, 200, 100, false },
        { "settings", [] { return std::make_unique<SettingsAnalyzer>(); }, 200, 100, true },
        { "settings, lower than the button", [] { return std::make_unique<SettingsAnalyzer>(); }, 60, 20, true },
        { "full level meter", levelMeter (false), 120, 300, true },
        { "compact level meter", levelMeter (true), 16, 120, false },
    };

    for (const auto& c : cases)
    {
        const auto analyzer = c.make();
        analyzer->setSize (c.width, c.height);
        const auto& button = analyzer->getSettingsButton();

        EXPECT_EQ (button.isVisible(), c.visible) << c.name;
        // The bounds are the same with the button shown or hidden. For a 20-pixel-high analyser
        // its top lies at -8, above the analyser.
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (4, c.height - 28, 28, 28)) << c.name;
    }
}

TEST (BaseAnalyzerStandaloneTest, CompactModeHidesTheSettingsButtonAndFullModeShowsIt)
{
    LevelMeter meter;
    meter.setSize (120, 300);

    // Going back to compact after full mode checks that each change updates the button, and not
    // only the first one.
    for (const bool compact : { true, false, true })
    {
        meter.setCompactMode (compact);
        EXPECT_EQ (meter.getSettingsButton().isVisible(), ! compact) << compact;
    }
}

// A click on the wrench opens the dialog at once; how the dialog closes decides
// whether the settings apply.
TEST (BaseAnalyzerStandaloneTest, AClickOnTheSettingsButtonOpensTheDialogAndOkApplies)
{
    struct Case
    {
        const char* name;
        std::function<void (gui::PropertyEditor&)> close;
        bool applies;
    };

    const Case cases[] = {
        { "OK", [] (gui::PropertyEditor& d) { d.buttonClicked (&d.getOkButton()); }, true },
        { "Cancel", [] (gui::PropertyEditor& d) { d.buttonClicked (&d.getCancelButton()); }, false },
    };

    for (const auto& c : cases)
    {
        SettingsAnalyzer analyzer;
        analyzer.setBounds (100, 100, 200, 100);
        // The analyser is put on the desktop and shown, so the click reaches the button as it
        // would on screen.
        analyzer.addToDesktop (0);
        analyzer.setVisible (true);

        test::click (analyzer.getSettingsButton(), { 14.0f, 14.0f });

        const juce::Component::SafePointer<gui::PropertyEditor> dialog (analyzer.getSettingsDialog());
        ASSERT_NE (dialog, nullptr) << c.name;
        EXPECT_EQ (dialog->getName(), "Analyzer Settings") << c.name;
        EXPECT_EQ (analyzer.numApplies, 0) << c.name << ": nothing applies before the dialog closes";

        c.close (*dialog);
        // The dialog goes away through the message loop, so the test runs the loop until the
        // SafePointer is null and only then counts the applications.
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return dialog == nullptr; })) << c.name;
        EXPECT_EQ (analyzer.numApplies > 0, c.applies) << c.name;
    }
}

TEST (BaseAnalyzerStandaloneTest, OtherButtonsOpenNoDialog)
{
    SettingsAnalyzer analyzer;
    juce::TextButton other;
    // A click from any button but the analyser's own settings button must open nothing.
    analyzer.buttonClicked (&other);
    EXPECT_EQ (analyzer.getSettingsDialog(), nullptr);
}

} // namespace rimo::editor
