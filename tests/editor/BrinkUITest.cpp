/*
 * Tests the limiter's editor against a 48 kHz stereo product processor. They cover which children
 * it makes and where it places them, what its controls show, and how edits through knobs, value
 * boxes, the oversampling box and the Auto-Release button become gestures and undo steps. They
 * also check how meters and history curves follow audio played through the processor. The
 * BrinkUITest fixture owns the processor, a recording listener and the editor, which each test
 * creates with open(). Cross-thread tests change parameters or formats on another thread, then
 * pump the message loop until the editor's refresh shows them. HistoryTest calls the meters' and
 * editor's timers by hand, one hop at a time, so the curves advance exactly one point per played
 * block.
 */
#include "editor/BrinkUI.h"

#include "framework/presets/ProcessorSettingsManager.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/framework/TestProcessors.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ScopedPresetFolders.h"
#include "tests/support/SignalFormats.h"
#include "tests/support/Sine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace rimo::editor
{
namespace
{
    using audio::BrinkProcessor;
    using audio::Limiter;
    using test::RecordingListener;

    // Sample rate of both formats the fixture sets; the hop length and the sine frequency below
    // are measured against it.
    constexpr double sampleRate = 48000.0;
    // Samples per played block in HistoryTest: 960 at 48 kHz is 20 ms, and the history tests
    // expect the curves to move by one point per such block.
    constexpr int hop = 960;
    // Points each history curve holds; 250 points of 20 ms span 5 s, which matches the -5 s the
    // time-axis check gives its first tick.
    constexpr int historyPoints = 250;

    // The children by name, in the order they are made.
    const char* const childNames[] = {
        "Input level", "inputLabel", "outputLabel", "gainCurveComponent", "levelMeter", "changeMeter",
        "Attack time", "attackTimeLabel", "Release time", "releaseTimeLabel", "Look-ahead time",
        "lookAheadTimeLabel", "timeAxis", "Peak channel linking", "transientsLabel", "oversamplingLabel",
        "Oversampling", "m_levelAxis", "Output level", "Compressor channel linking", "longTermLabel",
        "preCompressorLabel", "peakSuppressionLabel", "header", "Auto-Release", "dynamicRangeButton"
    };

    /** A product processor at 48 kHz stereo, and its editor once opened. */
    class BrinkUITest : public ::testing::Test
    {
    protected:
        // Both formats are set before any editor exists, so every editor opened later sees a
        // prepared processor; the test without a format builds its own processor for that reason.
        BrinkUITest()
        {
            processor->setSignalFormats (test::makeFormat (2, sampleRate), test::makeFormat (2, sampleRate));
        }

        // The editor goes first, because closing it can still raise notifications (the Shift-drag
        // closing test counts an end event then) and they must reach a recorder that is still
        // attached.
        ~BrinkUITest() override
        {
            editor.reset();
            // The listener methods are reached through the base processor type.
            static_cast<audio::BaseAudioProcessor&> (*processor).removeListener (&recorder);
        }

        /** From now on the recorder hears the processor's notifications. */
        void record()
        {
            // Called after any setup a test does not want in the record, so events holds only what
            // the action under test produced.
            static_cast<audio::BaseAudioProcessor&> (*processor).addListener (&recorder);
        }

        // The new editor is built before the assignment releases any earlier one, so for a moment
        // both exist; tests that reopen, such as the tooltip and restored-range tests, rely on
        // this replacing the old editor.
        BrinkUI& open()
        {
            editor = std::make_unique<BrinkUI> (*processor);
            return *editor;
        }

        // Searches only the editor's direct children, in order, for the first whose name matches
        // and whose type is Child; a match by name with another type is passed over. When none
        // fits it records a failure and throws, since a reference must be returned.
        template <typename Child>
        Child& child (const juce::String& name) const
        {
            for (auto* component : editor->getChildren())
                if (component->getName() == name)
                    if (auto* typed = dynamic_cast<Child*> (component))
                        return *typed;

            ADD_FAILURE() << "no child " << name;
            throw std::runtime_error ("missing child");
        }

        // Accessors for often used children; each looks the child up again on every call, so they
        // always refer to the editor currently open.
        juce::ComboBox& oversamplingBox() const { return child<juce::ComboBox> ("Oversampling"); }
        CurveEditor& curves() const { return child<CurveEditor> ("gainCurveComponent"); }
        LevelMeter& meter (const char* name) const { return child<LevelMeter> (name); }

        /** Whether every message posted so far has been handled; posts one and pumps
            until it arrives. */
        static void deliverPostedMessages()
        {
            // Messages are handled in the order they were posted, so once this marker has run,
            // every message posted before it, such as the editor's refresh after a notified
            // parameter change, has run too.
            std::atomic<bool> delivered { false };
            juce::MessageManager::callAsync ([&delivered] { delivered = true; });
            ASSERT_TRUE (test::runMessageLoopUntil ([&delivered] { return delivered.load(); }));
        }

        // Returns the value in the units it was set in, e.g. 4 for the 4x oversampling factor or
        // milliseconds for attack time.
        float parameter (std::int32_t index) const { return processor->getParameterValue (index); }

        // Declared first, so it outlives every other member and each editor draws with the dark
        // theme until it is gone.
        test::ScopedDarkTheme theme;
        // Preset folders for the product, kept for the fixture's lifetime.
        test::ScopedPresetFolders folders { "Brink" };
        // The processor is given the editor's factory, which its createEditor uses, as the first
        // test checks.
        std::shared_ptr<BrinkProcessor> processor = std::make_shared<BrinkProcessor> (&BrinkUI::create);
        // Collects the processor's notifications as strings such as "begin 7", "changed 7 4 null"
        // and "end 7"; the last word shows whether a sender came with the change, and tests
        // compare the whole list.
        RecordingListener recorder;
        // Empty until open(); declared last, so even without the reset in the destructor it would
        // be destroyed before the processor it refers to.
        std::unique_ptr<BrinkUI> editor;
    };

    /** Plays blocks of one hop through the processor and runs the meters' analysis
        and the history after each. */
    class HistoryTest : public BrinkUITest
    {
    protected:
        // Oversampling off and a 0 dB output level fix the conditions the curve heights are
        // checked against; both are written unnotified before the editor opens.
        HistoryTest()
        {
            processor->setParameterValue (Limiter::oversamplingIndex, 1.0f, nullptr, false);
            // 0 dB is the ceiling that the +12 dB hops are driven into.
            processor->setParameterValue (Limiter::outputLevelIndex, 0.0f, nullptr, false);
            open();
            // The meters cut hops only while more than one is queued.
            play (1, 0.01f);
        }

        // Each hop is a 960-sample stereo block of a 1 kHz sine, followed by the two meters'
        // timers and the editor's timer called directly, so no real timer runs and play(n) adds
        // exactly n hops to the history.
        void play (int hops, float amplitude)
        {
            for (int i = 0; i < hops; ++i)
            {
                // 1000 / sampleRate is the frequency in cycles per sample; amplitude 0.01 is -40
                // dB and 4.0 about +12 dB.
                processor->processSignal (test::sine (2, hop, 1000.0 / sampleRate, amplitude, phase), false);
                // Carries the phase into the next block so the sine stays continuous;
                // 2π·1000·960/48000 is 40π, a whole 20 cycles per hop.
                phase += 2.0 * test::pi * 1000.0 * hop / sampleRate;
                meter ("levelMeter").timerCallback();
                meter ("changeMeter").timerCallback();
                editor->timerCallback();
            }
        }

        // Keeps only each point's y; the tests read 0 as the bottom of the plot and 1 as the top.
        std::vector<float> heights (int curveId) const
        {
            std::vector<float> y;

            for (const auto& point : curves().getCurve (curveId).points)
                y.push_back (point.y);

            return y;
        }

        // Sine phase in radians at the start of the next hop.
        double phase = 0.0;
    };

    // Bounds relative to the editor, since each child compared is a direct child of it.
    juce::Rectangle<int> boundsOf (const juce::Component& component)
    {
        return component.getBounds();
    }
} // namespace

// createEditor must yield a BrinkUI bound to this processor at the class's initial size; the
// caller owns it, here through a unique_ptr.
TEST_F (BrinkUITest, IsWhatTheProductProcessorCreates)
{
    EXPECT_TRUE (processor->hasEditor());
    const std::unique_ptr<audio::ProcessorUI> made (processor->createEditor());

    ASSERT_NE (dynamic_cast<BrinkUI*> (made.get()), nullptr);
    EXPECT_EQ (made->getProcessor(), processor.get());
    EXPECT_EQ (made->getWidth(), BrinkUI::initialWidth);
    EXPECT_EQ (made->getHeight(), BrinkUI::initialHeight);
}

TEST_F (BrinkUITest, MakesTheChildrenInOrderWithTheParameterNames)
{
    open();
    std::vector<juce::String> names;

    // Resizable corners are skipped, so the list holds only the editor's own controls in creation
    // order, which must equal childNames entry by entry.
    for (auto* component : editor->getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*> (component) == nullptr)
            names.push_back (component->getName());

    // Checking the count first keeps the loop below from indexing past either list.
    ASSERT_EQ (names.size(), std::size (childNames));

    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ (names[i], childNames[i]) << "child " << i;

    // The host finds a parameter's control by its name.
    for (std::int32_t index = 0; index < Limiter::numParameters; ++index)
    {
        const auto name = juce::String (processor->getParameterInfo (index).name);
        // For each index, the child named after the parameter must be the control the editor
        // reports for that index; child() fails the test when no child has the name.
        EXPECT_EQ (editor->getControlParameterIndex (&child<juce::Component> (name)), index) << name;
    }
}

// Each expected rectangle is a function of the editor's width and height, so one table checks both
// sizes; e.g. at 680 x 424 the gain curve is (160, 64, 680 - 248, 424 - 256) = (160, 64, 432,
// 168).
TEST_F (BrinkUITest, LaysOutEveryChildByItsSize)
{
    struct Placement
    {
        const char* name;
        std::function<juce::Rectangle<int> (int w, int h)> bounds;
    };

    const Placement placements[] = {
        { "Input level", [] (int, int h) { return juce::Rectangle<int> (8, 96, 64, h - 256); } },
        { "inputLabel", [] (int, int) { return juce::Rectangle<int> (8, 56, 64, 32); } },
        { "outputLabel", [] (int, int) { return juce::Rectangle<int> (80, 56, 64, 32); } },
        { "gainCurveComponent", [] (int w, int h) { return juce::Rectangle<int> (160, 64, w - 248, h - 256); } },
        { "levelMeter", [] (int w, int h) { return juce::Rectangle<int> (w - 88, 64, 16, h - 256); } },
        { "changeMeter", [] (int w, int h) { return juce::Rectangle<int> (w - 72, 64, 16, h - 256); } },
        { "Attack time", [] (int, int h) { return juce::Rectangle<int> (16, h - 92, 80, 80); } },
        { "attackTimeLabel", [] (int, int h) { return juce::Rectangle<int> (16, h - 124, 80, 32); } },
        { "Release time", [] (int, int h) { return juce::Rectangle<int> (104, h - 92, 80, 80); } },
        { "releaseTimeLabel", [] (int, int h) { return juce::Rectangle<int> (104, h - 124, 80, 32); } },
        { "Look-ahead time", [] (int, int h) { return juce::Rectangle<int> (292, h - 92, 80, 80); } },
        { "lookAheadTimeLabel", [] (int, int h) { return juce::Rectangle<int> (292, h - 124, 80, 32); } },
        { "timeAxis", [] (int w, int h) { return juce::Rectangle<int> (144, h - 192, w - 216, 48); } },
        { "Peak channel linking", [] (int, int h) { return juce::Rectangle<int> (380, h - 92, 80, 80); } },
        { "transientsLabel", [] (int, int h) { return juce::Rectangle<int> (380, h - 124, 80, 32); } },
        { "oversamplingLabel", [] (int w, int h) { return juce::Rectangle<int> (w - 112, h - 54, 95, 24); } },
        { "Oversampling", [] (int w, int h) { return juce::Rectangle<int> (w - 108, h - 32, 84, 20); } },
        { "m_levelAxis", [] (int w, int h) { return juce::Rectangle<int> (w - 56, 48, 48, h - 224); } },
        { "Output level", [] (int, int h) { return juce::Rectangle<int> (80, 96, 64, h - 256); } },
        { "Compressor channel linking", [] (int, int h) { return juce::Rectangle<int> (192, h - 92, 80, 80); } },
        { "longTermLabel", [] (int, int h) { return juce::Rectangle<int> (192, h - 124, 80, 32); } },
        { "preCompressorLabel", [] (int, int h) { return juce::Rectangle<int> (16, h - 144, 264, 20); } },
        { "peakSuppressionLabel", [] (int, int h) { return juce::Rectangle<int> (280, h - 144, 192, 20); } },
        { "header", [] (int w, int) { return juce::Rectangle<int> (0, 0, w, 48); } },
        { "Auto-Release", [] (int, int h) { return juce::Rectangle<int> (94, h - 33, 20, 22); } },
        { "dynamicRangeButton", [] (int w, int h) { return juce::Rectangle<int> (w - 52, h - 203, 26, 18); } },
    };
    // Ties the table to childNames, so a child added without a placement fails here.
    ASSERT_EQ (std::size (placements), std::size (childNames));

    open();

    // The first size is the minimum the constrainer allows, as checked below, so the layout is
    // checked at the smallest size a user can reach.
    for (const auto& [w, h] : { std::pair { 680, 424 }, std::pair { 1000, 700 } })
    {
        editor->setSize (w, h);

        for (const auto& placement : placements)
            EXPECT_EQ (boundsOf (child<juce::Component> (placement.name)), placement.bounds (w, h))
                << placement.name << " at " << w << " x " << h;
    }

    EXPECT_EQ (editor->getConstrainer().getMinimumWidth(), 680);
    EXPECT_EQ (editor->getConstrainer().getMinimumHeight(), 424);
}

// What is drawn: the axes' outermost tick marks, the meters' bars and the curve
// area start and end on the same pixels.
TEST_F (BrinkUITest, MetersLevelAxisAndCurveShareTheirRowsAndTheTimeAxisTheColumns)
{
    open();

    for (const auto& [w, h] : { std::pair { 680, 424 }, std::pair { 1000, 700 } })
    {
        editor->setSize (w, h);
        const auto where = std::to_string (w) + " x " + std::to_string (h);

        auto& plot = curves();
        // valueToPixel maps curve coordinates, 0 to 1 on each axis, to pixels inside the plot;
        // adding the plot's position makes them relative to the editor like the meters and axes. y
        // 1 gives the top and y 0 the bottom.
        const auto plotTop = plot.getY() + static_cast<int> (plot.valueToPixel ({ 0.0f, 1.0f }).y);
        const auto plotBottom = plot.getY() + static_cast<int> (plot.valueToPixel ({ 0.0f, 0.0f }).y);
        const auto plotLeft = plot.getX() + static_cast<int> (plot.valueToPixel ({ 0.0f, 0.0f }).x);
        const auto plotRight = plot.getX() + static_cast<int> (plot.valueToPixel ({ 1.0f, 0.0f }).x);

        for (const char* name : { "levelMeter", "changeMeter" })
        {
            auto& bars = meter (name);
            ASSERT_FALSE (bars.getBarBounds().empty()) << name;
            // Bar bounds are local to their meter, so they are moved by the meter's position
            // before comparing; the tolerance of 1 absorbs the truncation to int above.
            const auto bar = bars.getBarBounds()[0].translated (bars.getX(), bars.getY());
            EXPECT_NEAR (bar.getY(), plotTop, 1) << name << " " << where;
            EXPECT_NEAR (bar.getBottom(), plotBottom, 1) << name << " " << where;
        }

        // Ticks are drawn from the edge that faces the plot.
        auto& levelAxis = child<Axis> ("m_levelAxis");
        // Rows with any alpha in column 1 of the rendered level axis count as tick rows; the first
        // must meet the plot's top and the last its bottom.
        const auto levelImage = test::render (levelAxis);
        std::vector<int> tickRows;

        for (int y = 0; y < levelImage.getHeight(); ++y)
            if (levelImage.getPixelAt (1, y).getAlpha() > 0)
                tickRows.push_back (levelAxis.getY() + y);

        ASSERT_GE (tickRows.size(), 2u) << where;
        EXPECT_NEAR (tickRows.front(), plotTop, 1) << "0 dB " << where;
        EXPECT_NEAR (tickRows.back(), plotBottom, 1) << "range floor " << where;

        auto& timeAxis = child<Axis> ("timeAxis");
        const auto timeImage = test::render (timeAxis);
        std::vector<int> tickColumns;

        // Likewise row 1 of the time axis gives the tick columns; the first must meet the plot's
        // left edge, the oldest history point, and the last its right edge, the newest.
        for (int x = 0; x < timeImage.getWidth(); ++x)
            if (timeImage.getPixelAt (x, 1).getAlpha() > 0)
                tickColumns.push_back (timeAxis.getX() + x);

        ASSERT_GE (tickColumns.size(), 2u) << where;
        EXPECT_NEAR (tickColumns.front(), plotLeft, 1) << "-5 s " << where;
        EXPECT_NEAR (tickColumns.back(), plotRight, 1) << "now " << where;
    }
}

// The theme never squeezes label text: what is wider than its box loses its end.
TEST_F (BrinkUITest, EveryTextFitsItsLabel)
{
    open();
    // Each label with its texts: a slider's box shows its minimum, maximum and default.
    std::vector<std::tuple<juce::Label*, juce::String, juce::String>> texts;

    // Plain labels add their own text; each slider adds its value box three times, with the text
    // for its minimum, its maximum and its current value, which right after open() is the default.
    for (auto* component : editor->getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*> (component))
            texts.emplace_back (label, label->getName(), label->getText());

        if (auto* slider = dynamic_cast<juce::Slider*> (component))
            for (auto* box : slider->getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (box))
                    for (const auto value : { slider->getMinimum(), slider->getMaximum(), slider->getValue() })
                        texts.emplace_back (label, slider->getName(), slider->getTextFromValue (value));
    }

    // 10 labels and 7 sliders with three texts each; a changed count means a label or slider was
    // added or removed without being covered here.
    ASSERT_EQ (texts.size(), 10u + 7u * 3u);

    for (const auto& [label, name, text] : texts)
    {
        auto& look = label->getLookAndFeel();
        // The text must fit the area inside the border the look-and-feel reports for the label,
        // not the label's whole bounds.
        const auto area = look.getLabelBorderSize (*label).subtractedFrom (label->getLocalBounds());
        const auto font = look.getLabelFont (*label);
        const auto lines = juce::StringArray::fromLines (text);

        // Multi-line text needs one font height per line.
        EXPECT_LE (static_cast<float> (lines.size()) * font.getHeight(), static_cast<float> (area.getHeight()))
            << name << ": " << text;

        for (const auto& line : lines)
            EXPECT_LE (font.getStringWidthFloat (line), static_cast<float> (area.getWidth()))
                << name << ": " << line;
    }
}

TEST_F (BrinkUITest, ShowsTheOversamplingFactorOfTheParameter)
{
    open();

    for (const auto& [factor, text] : { std::pair { 1.0f, "Off" }, std::pair { 3.0f, "2x" }, std::pair { 4.0f, "4x" },
                                        std::pair { 2.0f, "2x" }, std::pair { 1.0f, "Off" } })
    {
        // Written with notification, so the editor learns of it through a posted message that
        // deliverPostedMessages runs. The sequence ends back at Off, so a box stuck on an earlier
        // text would fail; factor 3 shows as 2x like factor 2.
        processor->setParameterValue (Limiter::oversamplingIndex, factor, nullptr, true);
        deliverPostedMessages();
        EXPECT_EQ (oversamplingBox().getText(), text) << factor;
        EXPECT_EQ (parameter (Limiter::oversamplingIndex), factor) << "showing it writes nothing back";
    }
}

TEST_F (BrinkUITest, OpeningWritesNothingAndRecordsNoUndoStep)
{
    // Written unnotified before any editor exists, so the box must show 2x from the processor's
    // state alone.
    processor->setParameterValue (Limiter::oversamplingIndex, 3.0f, nullptr, false);
    const auto undoSteps = processor->getNumUndoStates();
    record();

    open();
    // Pumping the loop lets the editor's posted messages and timers run; any write they made would
    // appear in the record.
    test::runMessageLoop (60);

    EXPECT_EQ (oversamplingBox().getText(), "2x");
    // The streamed message is evaluated only when the expectation fails, that is, when events
    // holds at least one entry.
    EXPECT_TRUE (recorder.events.empty()) << recorder.events.front();
    EXPECT_EQ (parameter (Limiter::oversamplingIndex), 3.0f);
    EXPECT_EQ (processor->getNumUndoStates(), undoSteps);
}

TEST_F (BrinkUITest, ChoosingAnOversamplingFactorIsAGestureWithOneUndoStepAndUndoingItAnotherWithout)
{
    processor->setParameterValue (Limiter::oversamplingIndex, 1.0f, nullptr, false);
    open();
    const auto undoSteps = processor->getNumUndoStates();
    record();

    // Item index 2 selects factor 4; the synchronous notification makes the write happen inside
    // this call.
    oversamplingBox().setSelectedItemIndex (2, juce::sendNotificationSync);

    EXPECT_EQ (parameter (Limiter::oversamplingIndex), 4.0f);
    EXPECT_EQ (processor->getNumUndoStates(), undoSteps + 1);
    // One gesture on parameter 7, the oversampling index, with a single change and no sender.
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "begin 7", "changed 7 4 null", "end 7" }));

    recorder.events.clear();
    // Undo replays the earlier factor inside a gesture of its own and then reports a load; the
    // box's refresh that follows must add no step, and the undone step becomes the only redo step.
    processor->undo();
    deliverPostedMessages();
    EXPECT_EQ (parameter (Limiter::oversamplingIndex), 1.0f) << "the undo step holds the factor before";
    EXPECT_EQ (oversamplingBox().getText(), "Off");
    EXPECT_EQ (recorder.events, (std::vector<std::string> { "begin 7", "changed 7 1 null", "end 7", "loaded" }));
    EXPECT_EQ (processor->getNumUndoStates(), undoSteps) << "showing the undone factor records no step";
    EXPECT_EQ (processor->getNumRedoStates(), 1u);
}

TEST_F (BrinkUITest, AutoReleaseButtonSwitchesTheParameterAsAGesture)
{
    open();
    // The toggle follows the parameter: a click writes the parameter, and only the refresh that
    // change posts updates the toggle, which is why messages are delivered before it is checked.
    auto& button = child<juce::TextButton> ("Auto-Release");
    record();

    // Auto-Release starts at 1 after open; the two rounds turn it off and on again, each starting
    // from what the round before left.
    for (const auto& [before, after] : { std::pair { 1.0f, 0.0f }, std::pair { 0.0f, 1.0f } })
    {
        ASSERT_EQ (parameter (Limiter::autoReleaseIndex), before);
        EXPECT_EQ (button.getToggleState(), before > 0.5f);
        recorder.events.clear();

        // Calls the editor's click handler directly, as a click on the button would reach it.
        editor->buttonClicked (&button);
        deliverPostedMessages();

        const auto value = after > 0.5f ? "1" : "0";
        EXPECT_EQ (recorder.events, (std::vector<std::string> { "begin 8", std::string ("changed 8 ") + value + " null", "end 8" }));
        EXPECT_EQ (button.getToggleState(), after > 0.5f) << "shown by the refresh the change brings";
    }
}

namespace
{
    /** Where typed text puts a value: left as it was, at an end of the range, or at
        a number moved into the range. */
    struct TypedCase
    {
        const char* name;
        juce::String text;
        // unchanged keeps the starting value, minimum and maximum expect the range's ends, and
        // number expects the number field clamped into the range.
        enum class Lands
        {
            unchanged,
            minimum,
            maximum,
            number
        } lands;
        // Read only when lands is number.
        float number = 0.0f;
    };

    // The seven sliders that own a value box; the label-fit test counts the same seven.
    const char* const valueBoxNames[] = { "Input level", "Output level", "Attack time", "Release time",
                                          "Look-ahead time", "Peak channel linking", "Compressor channel linking" };

    // Returns the slider's first Label child, its text box, and fails and throws like child() when
    // there is none.
    juce::Label& valueBoxOf (juce::Slider& slider)
    {
        for (auto* component : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (component))
                return *label;

        ADD_FAILURE() << "no value box in " << slider.getName();
        throw std::runtime_error ("missing value box");
    }

    /** Opens the box's editor, replaces its text and presses key, as a user would;
        the box hears the key through a posted message. */
    void typeIntoValueBox (juce::Label& box, const juce::String& text, int keyCode)
    {
        // showEditor creates the text field that getCurrentTextEditor returns; a box that is not
        // editable has none, and the helper stops with a failure.
        box.showEditor();
        auto* field = box.getCurrentTextEditor();
        ASSERT_NE (field, nullptr) << "the box is not editable";
        // Unnotified: a change heard while the box has no keyboard focus (no window
        // here) would commit at once, as if the box had lost focus.
        field->setText (text, false);
        // The key goes straight to the field; the box then ends editing through a posted message,
        // so the loop is pumped until editing has ended.
        field->keyPressed (juce::KeyPress (keyCode));
        ASSERT_TRUE (test::runMessageLoopUntil ([&box] { return ! box.isBeingEdited(); }));
    }
} // namespace

TEST_F (BrinkUITest, TypedTextWithoutANumberLeavesEveryValueBoxAsItWas)
{
    using Lands = TypedCase::Lands;
    // Texts without a number keep the value, infinities and values beyond double reach the range's
    // ends, and plain numbers, with or without a unit, are clamped; e.g. -100 lands on the minimum
    // of any range whose minimum is above -100.
    const TypedCase cases[] = {
        { "letters", "abc", Lands::unchanged },
        { "nothing", "", Lands::unchanged },
        { "nan", "nan", Lands::unchanged },
        { "minus infinity", "-inf", Lands::minimum },
        { "infinity", "inf", Lands::maximum },
        { "beyond double", "1e999", Lands::maximum },
        { "below minus double", "-1e999", Lands::minimum },
        { "with a unit", "-6 dB", Lands::number, -6.0f },
        { "far below", "-100", Lands::number, -100.0f },
        { "ten kilobytes of digits", juce::String::repeatedString ("9", 10240), Lands::maximum },
    };
    open();

    for (const auto* name : valueBoxNames)
    {
        auto& slider = child<gui::ProcessorParameterSlider> (name);
        const auto index = slider.getParameterIndex();
        const auto info = processor->getParameterInfo (index);
        // A third into the range, on the step, so that neither end reads as kept.
        const auto start = static_cast<float> (slider.snapValue (info.minValue + (info.maxValue - info.minValue) / 3.0f, juce::Slider::notDragging));

        for (const auto& typed : cases)
        {
            SCOPED_TRACE (juce::String (name) + ", " + typed.name);
            // Each case restarts from the same value, written unnotified and then pushed to the
            // controls by updateFromProcessor so the box shows it.
            processor->setParameterValue (index, start, nullptr, false);
            editor->updateFromProcessor();

            typeIntoValueBox (valueBoxOf (slider), typed.text, juce::KeyPress::returnKey);

            // clamp covers numbers on either side of the range; the tolerance of half a step
            // allows for the slider's rounding to its step.
            const auto expected = typed.lands == Lands::unchanged ? start
                                  : typed.lands == Lands::minimum ? info.minValue
                                  : typed.lands == Lands::maximum ? info.maxValue
                                                                  : std::clamp (typed.number, info.minValue, info.maxValue);
            EXPECT_NEAR (parameter (index), expected, 0.5 * slider.getStep());
            // After every typed text the box must show the held value's text, whether or not the
            // value moved.
            EXPECT_EQ (valueBoxOf (slider).getText(), slider.getTextFromValue (parameter (index))) << "the box shows the value held";
        }
    }
}

TEST_F (BrinkUITest, EscapeInAValueBoxKeepsTheValue)
{
    open();
    auto& slider = child<gui::ProcessorParameterSlider> ("Output level");
    const auto before = parameter (Limiter::outputLevelIndex);

    // Escape must abandon the typed -3: neither the parameter nor the box text may change.
    typeIntoValueBox (valueBoxOf (slider), "-3", juce::KeyPress::escapeKey);

    EXPECT_EQ (parameter (Limiter::outputLevelIndex), before);
    EXPECT_EQ (valueBoxOf (slider).getText(), slider.getTextFromValue (before));
}

TEST_F (BrinkUITest, TypedTextThatKeepsTheValueRecordsNoUndoStep)
{
    open();

    for (const auto* name : valueBoxNames)
    {
        auto& slider = child<gui::ProcessorParameterSlider> (name);
        const auto index = slider.getParameterIndex();
        const auto info = processor->getParameterInfo (index);

        // The default, and a third into the range on the step, where few values are exact floats.
        const auto third = static_cast<double> (info.minValue + (info.maxValue - info.minValue) / 3.0f);

        // Both starts lie on the step: the default as given, and the third rounded to a whole
        // number of steps; e.g. a range 0 to 10 with step 0.01 gives round(333.3) · 0.01 = 3.33.
        for (const auto start : { info.defaultValue, static_cast<float> (std::round (third / slider.getStep()) * slider.getStep()) })
        {
            processor->setParameterValue (index, start, nullptr, false);
            editor->updateFromProcessor();
            // Read back from the processor, since the value it stores is what the typed text must
            // not change.
            const auto held = parameter (index);

            // The shown value with one more digit: the box sees new text, not a new value.
            for (const auto& text : { juce::String ("abc"), juce::String(), valueBoxOf (slider).getText() + "0" })
            {
                SCOPED_TRACE (juce::String (name) + " at " + juce::String (held) + ", typed \"" + text + "\"");
                // Typed text that yields no new value, including the shown value with a trailing
                // zero, must leave the undo stack as it was.
                const auto undoSteps = processor->getNumUndoStates();

                typeIntoValueBox (valueBoxOf (slider), text, juce::KeyPress::returnKey);

                EXPECT_EQ (processor->getNumUndoStates(), undoSteps);
                EXPECT_EQ (parameter (index), held);
            }
        }
    }
}

TEST_F (BrinkUITest, AKnobGestureIsAnUndoStepOnlyWhenItChangesTheValue)
{
    enum class Press
    {
        click,
        altClick,
        doubleClick
    };

    struct Case
    {
        const char* name;
        Press press;
        float startMs;
        // addedSteps is the expected growth of the undo stack, heard the exact events for the
        // case.
        std::size_t addedSteps;
        std::vector<std::string> heard;
    };

    // Attack time's default is 2 ms.
    const Case cases[] = {
        { "click", Press::click, 7.0f, 0, {} },
        { "Alt-click at the default", Press::altClick, 2.0f, 0, {} },
        { "double-click at the default", Press::doubleClick, 2.0f, 0, {} },
        { "double-click elsewhere", Press::doubleClick, 7.0f, 1, { "begin 2", "changed 2 2 null", "end 2" } },
    };

    open();
    auto& knob = child<gui::ProcessorParameterSlider> ("Attack time");
    // Every press lands on the same point, the knob's centre column at y 30, so down and up never
    // form a drag that moves the value.
    const auto centre = knob.getLocalBounds().getCentre().withY (30);
    record();

    // Sends a down and an up at that point with the left button added to the given modifiers and
    // the given click count.
    const auto press = [&] (juce::ModifierKeys modifiers, int clicks) {
        const auto held = modifiers.withFlags (juce::ModifierKeys::leftButtonModifier);
        knob.mouseDown (test::mouseEvent (knob, centre, centre, held, clicks));
        knob.mouseUp (test::mouseEvent (knob, centre, centre, held, clicks));
    };

    for (const auto& c : cases)
    {
        processor->setParameterValue (Limiter::attackTimeIndex, c.startMs, nullptr, false);
        editor->updateFromProcessor();
        const auto undoSteps = processor->getNumUndoStates();
        recorder.events.clear();

        // Alt-click's press carries Alt; a double-click is a single press, a second press counting
        // two clicks, then the double-click event.
        if (c.press == Press::altClick)
            press (juce::ModifierKeys::altModifier, 1);
        else
            press ({}, 1);

        if (c.press == Press::doubleClick)
        {
            press ({}, 2);
            knob.mouseDoubleClick (test::mouseEvent (knob, centre, centre, {}, 2));
        }

        // A plain click never changes the value; Alt-click and double-click go to the 2 ms
        // default, so they count only when starting elsewhere, e.g. from 7 ms the double-click
        // writes 2 in one step.
        EXPECT_EQ (processor->getNumUndoStates(), undoSteps + c.addedSteps) << c.name;
        EXPECT_EQ (recorder.events, c.heard) << c.name;
        EXPECT_EQ (parameter (Limiter::attackTimeIndex), c.addedSteps == 0 ? c.startMs : 2.0f) << c.name;
    }
}

TEST_F (BrinkUITest, EveryKeyOnAKnobIsAGestureEndedAtOnceAndAnUndoStepOnlyWhenItSteps)
{
    struct Case
    {
        const char* name;
        juce::KeyPress key;
        bool duringDrag;
        std::vector<std::string> heard;
    };

    // Attack time starts at 7 ms; its step is 0.01 ms.
    const std::vector<std::string> up { "begin 2", "changed 2 7.01 null", "end 2" };
    const std::vector<std::string> down { "begin 2", "changed 2 6.99 null", "end 2" };
    // Arrow keys move by one step of 0.01 ms from 7, each in a gesture that ends at once; Page,
    // Home, End and Shift+Up must leave no events and no undo step.
    const Case cases[] = {
        { "Up", juce::KeyPress (juce::KeyPress::upKey), false, up },
        { "Right", juce::KeyPress (juce::KeyPress::rightKey), false, up },
        { "Down", juce::KeyPress (juce::KeyPress::downKey), false, down },
        { "Left", juce::KeyPress (juce::KeyPress::leftKey), false, down },
        { "Up during a drag", juce::KeyPress (juce::KeyPress::upKey), true, up },
        { "Page Up", juce::KeyPress (juce::KeyPress::pageUpKey), false, {} },
        { "Page Down", juce::KeyPress (juce::KeyPress::pageDownKey), false, {} },
        { "Home", juce::KeyPress (juce::KeyPress::homeKey), false, {} },
        { "End", juce::KeyPress (juce::KeyPress::endKey), false, {} },
        { "Shift+Up", juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0), false, {} },
    };

    open();
    auto& knob = child<gui::ProcessorParameterSlider> ("Attack time");
    const auto centre = knob.getLocalBounds().getCentre().withY (30);
    const auto pressed = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    record();

    for (const auto& c : cases)
    {
        processor->setParameterValue (Limiter::attackTimeIndex, 7.0f, nullptr, false);
        editor->updateFromProcessor();
        const auto undoSteps = processor->getNumUndoStates();
        recorder.events.clear();

        // With the mouse held, the key's gesture must still begin and end around the key alone;
        // the press and release at one point do not move the value.
        if (c.duringDrag)
            knob.mouseDown (test::mouseEvent (knob, centre, centre, pressed));

        knob.keyPressed (c.key);

        if (c.duringDrag)
            knob.mouseUp (test::mouseEvent (knob, centre, centre, pressed));

        EXPECT_EQ (recorder.events, c.heard) << c.name;
        EXPECT_EQ (processor->getNumUndoStates(), undoSteps + (c.heard.empty() ? 0 : 1)) << c.name;

        if (! c.heard.empty())
        {
            // Undo must bring back 7 ms, so the step holds the value from before the key.
            processor->undo();
            EXPECT_EQ (parameter (Limiter::attackTimeIndex), 7.0f) << c.name << ", undone";
        }
    }
}

TEST_F (BrinkUITest, UndoAfterAnAutoReleaseToggleRestoresOnlyTheToggle)
{
    open();
    auto& attack = child<gui::ProcessorParameterSlider> ("Attack time");
    auto& button = child<juce::TextButton> ("Auto-Release");
    const auto attackBefore = parameter (Limiter::attackTimeIndex);
    const auto autoReleaseBefore = parameter (Limiter::autoReleaseIndex);

    // Typing the maximum changes attack in a step of its own before the toggle; the two undos must
    // then take back the toggle first and the attack change second.
    typeIntoValueBox (valueBoxOf (attack), juce::String (attack.getMaximum()), juce::KeyPress::returnKey);
    const auto attackAfter = parameter (Limiter::attackTimeIndex);
    ASSERT_NE (attackAfter, attackBefore);
    editor->buttonClicked (&button);
    ASSERT_NE (parameter (Limiter::autoReleaseIndex), autoReleaseBefore);

    processor->undo();
    EXPECT_EQ (parameter (Limiter::autoReleaseIndex), autoReleaseBefore);
    EXPECT_EQ (parameter (Limiter::attackTimeIndex), attackAfter) << "the attack change is a step of its own";

    processor->undo();
    EXPECT_EQ (parameter (Limiter::attackTimeIndex), attackBefore);
}

TEST_F (BrinkUITest, LinkingTooltipsAreSpelledRightAndTranslatedByTheirFormerKey)
{
    struct Tooltip
    {
        const char* slider;
        const char* formerKey;
        const char* translation;
    };
    // formerKey is the English text translations are keyed by, translation what a German mappings
    // file gives for it.
    const Tooltip tooltips[] = {
        { "Peak channel linking",
          "Adjusts how indepentandly the channels are processed from 0% (completely independent) to 100% (linked) in the peak supression.",
          "Spitzen-Kanalkopplung" },
        { "Compressor channel linking",
          "Adjusts how indepentandly the channels are processed from 0% (completely independent) to 100% (linked) in the pre-compressor.",
          "Kompressor-Kanalkopplung" },
    };

    open();

    for (const auto& tooltip : tooltips)
    {
        const auto shown = child<juce::Slider> (tooltip.slider).getTooltip();
        EXPECT_TRUE (shown.contains ("independently")) << shown;
        EXPECT_FALSE (shown.contains ("indepentandly") || shown.contains ("supression")) << shown;
    }

    // Builds mappings in the text format LocalisedStrings reads: a language line, then one quoted
    // key and its quoted translation per line.
    juce::String file ("language: German\n");

    for (const auto& tooltip : tooltips)
        file << "\"" << tooltip.formerKey << "\" = \"" << tooltip.translation << "\"\n";

    // The tooltips are translated when the editor is built, so a second editor is opened while the
    // mappings are current; setCurrentMappings takes ownership of the new object, and clearing it
    // right after keeps other tests untranslated.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (file, false));
    open();
    juce::LocalisedStrings::setCurrentMappings (nullptr);

    // The tooltip must equal the translation exactly, so the editor looks it up under the former
    // key, not the English it shows.
    for (const auto& tooltip : tooltips)
        EXPECT_EQ (child<juce::Slider> (tooltip.slider).getTooltip(), tooltip.translation);
}

TEST_F (BrinkUITest, ShiftLinksOutputLevelToMinusTheInputLevelInAGestureOfItsOwn)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys modifiers;
        float outputLevel;
        std::vector<std::string> heard;
    };

    // One drag through two values: Output level's gesture opens with its first
    // follow and ends with the drag, after Input level's.
    const Case cases[] = {
        { "Shift held", juce::ModifierKeys (juce::ModifierKeys::shiftModifier), -6.0f, { "begin 0", "changed 0 3 null", "begin 1", "changed 1 -3 sender", "changed 0 6 null", "changed 1 -6 sender", "end 0", "end 1" } },
        { "no Shift", juce::ModifierKeys(), -1.0f, { "begin 0", "changed 0 3 null", "changed 0 6 null", "end 0" } },
    };

    open();
    auto& input = child<juce::Slider> ("Input level");
    record();

    for (const auto& c : cases)
    {
        // Each case starts from the defaults; in the no-Shift case Output level stays at its
        // default, -1 dB by the expected value.
        processor->resetToDefaults();
        editor->updateFromProcessor();
        std::vector<float> before;

        for (std::int32_t i = 0; i < Limiter::numParameters; ++i)
            before.push_back (parameter (i));

        const auto undoSteps = processor->getNumUndoStates();
        recorder.events.clear();
        // Shift is faked through the global current modifiers, which the editor reads while the
        // values change, and restored afterwards so later code sees the real state.
        const auto saved = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = c.modifiers;
        {
            // The scoped drag notification wraps both setValue calls in one drag, so Input level's
            // gesture spans two values and ends when drag leaves scope.
            const juce::Slider::ScopedDragNotification drag (input);
            input.setValue (3.0, juce::sendNotificationSync);
            input.setValue (6.0, juce::sendNotificationSync);
        }
        juce::ModifierKeys::currentModifiers = saved;
        deliverPostedMessages();

        EXPECT_EQ (recorder.events, c.heard) << c.name;
        EXPECT_EQ (processor->getNumUndoStates(), undoSteps + 1) << c.name << ": one step for the drag";
        EXPECT_EQ (parameter (Limiter::inputLevelIndex), 6.0f) << c.name;
        EXPECT_EQ (parameter (Limiter::outputLevelIndex), c.outputLevel) << c.name;
        EXPECT_EQ (child<juce::Slider> ("Output level").getValue(), c.outputLevel) << c.name;
        // Output level's following gesture must be closed once the drag ends.
        EXPECT_FALSE (processor->getParameter (Limiter::outputLevelIndex)->inGesture) << c.name;

        // From index 2 on nothing may change; 0 and 1 are Input and Output level, as the expected
        // events show.
        for (std::int32_t i = 2; i < Limiter::numParameters; ++i)
            EXPECT_EQ (parameter (i), before[static_cast<std::size_t> (i)]) << c.name << ": parameter " << i;
    }
}

TEST_F (BrinkUITest, ClosingTheEditorDuringAShiftDragEndsTheFollowingGesture)
{
    open();
    auto& input = child<juce::Slider> ("Input level");
    record();

    const auto saved = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    input.setValue (3.0, juce::sendNotificationSync);
    juce::ModifierKeys::currentModifiers = saved;
    // No drag is ended here, so Output level's following gesture is still open; destroying the
    // editor must end it exactly once.
    editor.reset();

    const auto ends = std::count (recorder.events.begin(), recorder.events.end(), "end 1");
    EXPECT_EQ (ends, 1);
    EXPECT_FALSE (processor->getParameter (Limiter::outputLevelIndex)->inGesture);
}

TEST_F (BrinkUITest, RangeMenuOffersTenToSixtyDecibels)
{
    open();
    // Items 1 to 6 offer the range in tens of decibels, id n being -10·n dB; none may be disabled
    // or ticked.
    const auto menu = editor->buildRangeMenu();
    std::vector<std::pair<int, juce::String>> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.emplace_back (item.itemID, item.text);
        EXPECT_TRUE (item.isEnabled);
        EXPECT_FALSE (item.isTicked);
    }

    EXPECT_EQ (items, (std::vector<std::pair<int, juce::String>> {
                          { 1, "-10" }, { 2, "-20" }, { 3, "-30" }, { 4, "-40" }, { 5, "-50" }, { 6, "-60" } }));
}

TEST_F (BrinkUITest, ChosenRangeReachesButtonAxisMetersAndTheStoredProperty)
{
    open();
    auto& button = child<juce::TextButton> ("dynamicRangeButton");
    auto& axis = child<Axis> ("m_levelAxis");
    EXPECT_EQ (button.getButtonText(), "-30");

    // Ids 0 and 7 lie outside the menu; they must leave the -60 dB range set by id 6 in place, and
    // id 1 then moves it to -10.
    for (const auto& [itemId, rangeDb, text] : { std::tuple { 6, -60.0f, "-60" }, std::tuple { 0, -60.0f, "-60" },
                                                 std::tuple { 7, -60.0f, "-60" }, std::tuple { 1, -10.0f, "-10" } })
    {
        editor->handleRangeMenuResult (itemId);
        const auto where = "item " + std::to_string (itemId);

        EXPECT_EQ (button.getButtonText(), text) << where;
        // The axis runs from the floor up to 0 dB.
        EXPECT_EQ (axis.getRange(), (std::pair<double, double> { rangeDb, 0.0 })) << where;
        EXPECT_EQ (meter ("levelMeter").getFloorLevel(), rangeDb) << where;
        EXPECT_EQ (meter ("changeMeter").getFloorLevel(), rangeDb) << where;
        // The change meter keeps its gain change scale whatever the floor.
        EXPECT_EQ (meter ("changeMeter").getScaleType(), LevelMeter::gainChangeScale) << where;
        EXPECT_EQ (editor->getProperty<float> (BrinkUI::gainRangePropertyId), rangeDb) << where;
    }

    std::vector<std::pair<std::string, std::int32_t>> persistent;
    // The range must be the last persistent property, stored under the name GainRange.
    editor->getPersistentProperties (persistent);
    ASSERT_FALSE (persistent.empty());
    EXPECT_EQ (persistent.back(), (std::pair<std::string, std::int32_t> { "GainRange", BrinkUI::gainRangePropertyId }));
}

// As the settings file restores it: the stored text read into the property's own
// value, then set with notification.
TEST_F (BrinkUITest, RestoredRangeOutsideTheOfferedOnesFallsBackToThirtyDecibels)
{
    // Only -50 and -10, ranges the menu offers, are kept; -45, 0, -70, -5, 30 and nan fall back to
    // -30.
    const std::pair<const char*, float> cases[] = {
        { "-50.000000", -50.0f },
        { "-10.000000", -10.0f },
        { "-45.000000", -30.0f },
        { "0.000000", -30.0f },
        { "-70.000000", -30.0f },
        { "-5.000000", -30.0f },
        { "30.000000", -30.0f },
        { "nan", -30.0f },
    };

    for (const auto& [stored, expected] : cases)
    {
        open();
        // getVariant gives the property's current value, so fromString parses into the type the
        // property already has.
        auto value = editor->getVariant (BrinkUI::gainRangePropertyId);

        try
        {
            // A text the value's type cannot read throws, and that case is skipped.
            value.fromString (stored);
        }
        catch (const std::exception&)
        {
            continue;
        }

        // true asks for notification, which must apply the range to the button, the meter and the
        // axis as a menu choice would.
        editor->setProperty (BrinkUI::gainRangePropertyId, value, true);

        EXPECT_EQ (editor->getProperty<float> (BrinkUI::gainRangePropertyId), expected) << stored;
        EXPECT_EQ (child<juce::TextButton> ("dynamicRangeButton").getButtonText(), juce::String (static_cast<int> (expected))) << stored;
        EXPECT_EQ (meter ("levelMeter").getFloorLevel(), expected) << stored;
        EXPECT_EQ (child<Axis> ("m_levelAxis").getRange().first, expected) << stored;
        editor->timerCallback();
        // Closed so the next case opens a new editor.
        editor.reset();
    }
}

TEST_F (BrinkUITest, MetersFollowAFormatChangeMadeOnAnotherThread)
{
    open();
    ASSERT_EQ (meter ("levelMeter").getFormat().getNumChannels(), 2);

    // The thread is joined before pumping, so the format change is complete when the loop starts.
    std::thread setUp ([this] { processor->setSignalFormats (test::makeFormat (1, 44100.0), test::makeFormat (1, 44100.0)); });
    setUp.join();
    // A change from another thread waits for the editor's next poll.
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return meter ("changeMeter").getFormat().getNumChannels() == 1; }));

    for (const char* name : { "levelMeter", "changeMeter" })
    {
        EXPECT_EQ (meter (name).getFormat().getNumChannels(), 1) << name;
        EXPECT_EQ (meter (name).getSampleRate(), 44100.0) << name;
    }
}

// Automation from another thread, as a host's audio thread sends it, many changes
// between two refreshes: every control then shows its parameter's last value.
TEST_F (BrinkUITest, ShowsTheLastValueOfEachParameterAfterABurstFromAnotherThread)
{
    open();

    // Round 1 is the last; the continuous parameters end at a fraction of their range.
    const auto fraction = [] (int round, std::int32_t index) { return static_cast<float> ((round + index) % 5) / 4.0f; };
    const auto valueAt = [this, &fraction] (int round, std::int32_t index) {
        const auto info = processor->getParameterInfo (index);
        return info.minValue + fraction (round, index) * (info.maxValue - info.minValue);
    };

    // 500 rounds counting down to round 1, all notified: parameters below the oversampling index
    // get continuous values, oversampling alternates 4 and 2 and Auto-Release 1 and 0, so round 1
    // leaves 2x and off.
    std::thread automation ([this, &valueAt] {
        for (int round = 500; round >= 1; --round)
        {
            for (std::int32_t i = 0; i < Limiter::oversamplingIndex; ++i)
                processor->setParameterValue (i, valueAt (round, i), nullptr, true);

            processor->setParameterValue (Limiter::oversamplingIndex, round % 2 == 1 ? 2.0f : 4.0f, nullptr, true);
            processor->setParameterValue (Limiter::autoReleaseIndex, round % 2 == 1 ? 0.0f : 1.0f, nullptr, true);
        }
    });
    automation.join();

    // Waits until the last oversampling value is shown; by then every other control must show
    // round 1 as well.
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return oversamplingBox().getText() == "2x"; }));
    EXPECT_FALSE (child<juce::TextButton> ("Auto-Release").getToggleState());

    for (std::int32_t i = 0; i < Limiter::oversamplingIndex; ++i)
    {
        const auto name = processor->getParameterInfo (i).name;
        auto& slider = child<gui::ProcessorParameterSlider> (name);
        // A tolerance of one interval allows the slider to round to its step.
        EXPECT_NEAR (slider.getValue(), valueAt (1, i), slider.getInterval()) << name;
    }
}

TEST_F (BrinkUITest, WithoutAFormatTheHistoryIsEmpty)
{
    // A processor with no formats set; the fixture's processor stays unused in this test.
    const auto unprepared = std::make_shared<BrinkProcessor> (&BrinkUI::create);
    editor = std::make_unique<BrinkUI> (*unprepared);
    editor->timerCallback();

    EXPECT_TRUE (curves().getCurve (BrinkUI::outputLevelCurveId).points.empty());
    EXPECT_TRUE (curves().getCurve (BrinkUI::gainChangeCurveId).points.empty());
    // Reset here because the editor refers to a processor local to this body, which is destroyed
    // before the fixture's destructor would run.
    editor.reset();
}

TEST_F (BrinkUITest, LeavesNoWriterBehind)
{
    open();
    // Opening adds two writers to the processor, and closing must remove both.
    EXPECT_EQ (processor->getNumWriters(), 2u);
    editor.reset();
    EXPECT_EQ (processor->getNumWriters(), 0u);
}

// Another thread processes audio and changes the formats now and then while the
// editor opens, runs its timers and closes.
TEST_F (BrinkUITest, OpensAndClosesWhileAnotherThreadProcesses)
{
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    // Changes the format every 50 blocks: block 49 of each hundred switches to 44.1 kHz and block
    // 99 back to 48 kHz.
    std::thread audio ([this, &running, &blocks] {
        // One 512-sample block of a 0.9 amplitude sine, played again and again.
        const auto block = test::sine (2, 512, 1000.0 / sampleRate, 0.9f);

        for (int i = 0; running; ++i)
        {
            if (i % 50 == 49)
                processor->setSignalFormats (test::makeFormat (2, i % 100 == 49 ? 44100.0 : sampleRate),
                                             test::makeFormat (2, i % 100 == 49 ? 44100.0 : sampleRate));

            processor->processSignal (block, false);
            ++blocks;
            // A few times faster than real time, so the meters' queues stay short.
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    // Eight open and close cycles; each keeps the editor open until more than 20 blocks have
    // passed, so its meters and timers see live audio.
    for (int cycle = 0; cycle < 8; ++cycle)
    {
        const auto before = blocks.load();
        open();
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return blocks.load() > before + 20; }));
        test::runMessageLoop (50);
        editor.reset();
        // After every close the writers must be gone, even with audio running.
        EXPECT_EQ (processor->getNumWriters(), 0u) << "cycle " << cycle;
    }

    // The thread is stopped and joined before the last pump, so no message it causes can arrive
    // after the test.
    running = false;
    audio.join();
    deliverPostedMessages();
}

// The constructor's hop plus 50 more; then each loud hop must shift every point one place toward
// the oldest, the newest entering at the end.
TEST_F (HistoryTest, CurvesMoveOnePointPerHopFromTheFloorToTheTop)
{
    play (50, 0.01f);

    // -40 dB lies below the -30 dB range: at the bottom, as is a gain change of 0 dB at the top.
    auto level = heights (BrinkUI::outputLevelCurveId);
    auto change = heights (BrinkUI::gainChangeCurveId);
    // The curves hold all 250 points although far fewer hops have been played.
    ASSERT_EQ (level.size(), static_cast<std::size_t> (historyPoints));
    ASSERT_EQ (change.size(), static_cast<std::size_t> (historyPoints));
    EXPECT_EQ (level.back(), 0.0f);
    EXPECT_EQ (change.back(), 1.0f);

    // +12 dB into a 0 dB ceiling: the output reaches the top, the gain drops.
    for (int i = 0; i < 30; ++i)
    {
        play (1, 4.0f);
        const auto nextLevel = heights (BrinkUI::outputLevelCurveId);
        const auto nextChange = heights (BrinkUI::gainChangeCurveId);

        for (std::size_t p = 0; p + 1 < nextLevel.size(); ++p)
        {
            ASSERT_EQ (nextLevel[p], level[p + 1]) << "hop " << i << ", point " << p;
            ASSERT_EQ (nextChange[p], change[p + 1]) << "hop " << i << ", point " << p;
        }

        level = nextLevel;
        change = nextChange;
    }

    // An output at about 0 dB sits at or just below the top, up to float rounding.
    EXPECT_GT (level.back(), 0.97f) << "0 dB at the top";
    EXPECT_LT (level.back(), 1.0f + 1e-6f);
    // After 81 of 250 hops, the oldest point is still at the bottom.
    EXPECT_EQ (level.front(), 0.0f);
    // Heights in the -30 dB range go as 1 - reduction/30, e.g. about 12 dB of gain reduction gives
    // 0.6.
    EXPECT_LT (change.back(), 0.8f) << "gain reduction hangs from the top";
    EXPECT_GT (change.back(), 0.4f);

    const auto levelCurve = curves().getCurve (BrinkUI::outputLevelCurveId);
    const auto changeCurve = curves().getCurve (BrinkUI::gainChangeCurveId);
    // The level fills from the bottom and the gain change from the top, which the render test
    // checks by colour.
    EXPECT_EQ (levelCurve.fillLevel, 0.0f);
    EXPECT_EQ (changeCurve.fillLevel, 1.0f);
    EXPECT_EQ (levelCurve.fillColour, juce::Colour (0x80d3d3d3));
    EXPECT_EQ (changeCurve.fillColour, juce::Colour (0x80ff0000));
    // x runs from 0 at the oldest point to 1 at the newest.
    EXPECT_EQ (levelCurve.points.front().x, 0.0f);
    EXPECT_EQ (levelCurve.points.back().x, 1.0f);
}

TEST_F (HistoryTest, HistoryScalesWithTheChosenRange)
{
    struct Case
    {
        int itemId;
        float expected;
    };

    // -40 dB: below the floor of 30 dB, a third of the way up in 60 dB.
    for (const auto& c : { Case { 3, 0.0f }, Case { 6, 1.0f / 3.0f }, Case { 4, 0.0f } })
    {
        editor->handleRangeMenuResult (c.itemId);
        play (10, 0.01f);
        EXPECT_NEAR (heights (BrinkUI::outputLevelCurveId).back(), c.expected, 0.01f) << "item " << c.itemId;
    }
}

TEST_F (HistoryTest, RendersTheHistoryBetweenTheAxes)
{
    play (50, 0.01f);
    play (40, 4.0f);

    // Both sizes at scale 1 and the minimum again at scale 2; saveForViewing keeps each snapshot
    // for inspection.
    for (const auto& [w, h, scale, name] : { std::tuple { 680, 424, 1.0f, "BrinkUI-680x424" },
                                             std::tuple { 1000, 700, 1.0f, "BrinkUI-1000x700" },
                                             std::tuple { 680, 424, 2.0f, "BrinkUI-680x424-200" } })
    {
        editor->setSize (w, h);
        editor->timerCallback();
        // Converted to ARGB so every pixel reads as a colour with alpha.
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, scale).convertedToFormat (juce::Image::ARGB);
        test::saveForViewing (image, name);

        auto& plot = curves();
        // Maps curve coordinates to snapshot pixels: plot pixel plus the plot's position in the
        // editor, times the snapshot scale.
        const auto pixel = [&] (float x, float y) {
            const auto p = plot.valueToPixel ({ x, y }) + plot.getPosition().toFloat();
            return image.getPixelAt (juce::roundToInt (p.x * scale), juce::roundToInt (p.y * scale));
        };

        // The last 40 of 250 hops were loud; a quiet column shows the plot alone.
        // Probes between the grid lines.
        const auto quiet = pixel (0.53f, 0.45f);
        // The expected colours overlay the curves' fill colours, as the curve test expects them,
        // on the quiet pixel.
        const auto grey = quiet.overlaidWith (juce::Colour (0x80d3d3d3));
        EXPECT_TRUE (test::isNear (pixel (0.93f, 0.45f), grey, 4)) << name << ": output level filled from the bottom";
        // In the loud hops both fills are present, the gain change fill over the level fill.
        EXPECT_TRUE (test::isNear (pixel (0.93f, 0.9f), grey.overlaidWith (juce::Colour (0x80ff0000)), 4))
            << name << ": gain change filled from the top";
        // In the quiet column the lower part must keep the plain background, with no fill from the
        // gain change.
        EXPECT_TRUE (test::isNear (pixel (0.53f, 0.9f), quiet, 4)) << name << ": no gain change, no red";
    }
}

} // namespace rimo::editor
