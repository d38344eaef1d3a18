/*
 * Drives a ProcessorParameterSlider on the test processor's Gain parameter with hand-built mouse
 * and wheel events, then checks the parameter value and the "begin", "changed" and "end" lines
 * that the RecordingListener logs. Every event is built around one press position and one fixed
 * start time, so each drag, release or wheel call carries a time given in milliseconds after the
 * press. The timing matters because fine drag and wheel events that come too close together are
 * dropped. The last two tests take snapshots of sliders under a theme and compare pixels instead
 * of reading the log.
 */
#include "gui/editorbase/ProcessorParameterSlider.h"

#include "gui/themes/DarkTheme.h"

#include "tests/framework/TestProcessors.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using rimo::gui::ProcessorParameterSlider;
using rimo::test::RecordingListener;
using rimo::test::TestProcessor;

namespace
{
// Each set includes the left button, so mouseDown and mouseDrag see a held button. The tests use
// Ctrl for fine drags and fine wheel steps, and Alt for the click that returns to the default.
const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier);
const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
// A fixed press time, so the gaps between events that decide what the slider drops do not depend
// on the real clock.
const juce::Time start (1'000'000);

// Returns the time that lies the given number of milliseconds after the press; for example, at
// (60) is start plus 60 ms.
juce::Time at (int milliseconds)
{
    return start + juce::RelativeTime::milliseconds (milliseconds);
}
}

/** A vertical slider, 40 x 200, on the Gain parameter (-24 .. 24 dB, 1 decimal),
    whose notifications the processor's listener records. */
class ProcessorParameterSliderTest : public ::testing::Test
{
protected:
    // The listener is added before attachToParameter, so any notification sent while attaching
    // would be logged; TakesRangeStepAndDefaultFromTheParameter checks that none is. With no text
    // box, the whole 40 x 200 bounds belong to the slider, and pressPosition is their centre.
    ProcessorParameterSliderTest()
    {
        processor.addListener (&listener);
        slider->setSliderStyle (juce::Slider::LinearVertical);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider->setBounds (0, 0, 40, 200);
        slider->attachToParameter (&processor, TestProcessor::gainIndex);
    }

    // The slider goes first, so a notification it sends while being destroyed still reaches the
    // listener.
    ~ProcessorParameterSliderTest() override
    {
        slider.reset();
        processor.removeListener (&listener);
    }

    // Builds an event on the main mouse source, with zero pressure, orientation, rotation and
    // tilt, and with the slider as both the event component and the originator. The button went
    // down at pressPosition at start. The event counts as dragged whenever its position differs
    // from the press position.
    juce::MouseEvent event (juce::Point<float> position, juce::ModifierKeys modifiers, juce::Time time, int clicks = 1) const
    {
        return { juce::Desktop::getInstance().getMainMouseSource(), position, modifiers, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 slider.get(), slider.get(), time, pressPosition, start, clicks, position != pressPosition };
    }

    /** Presses at the slider's centre at the start time. */
    void press (juce::ModifierKeys modifiers)
    {
        slider->mouseDown (event (pressPosition, modifiers, start));
    }

    /** Drags dy pixels from the press position (negative is up). */
    void drag (float dy, juce::ModifierKeys modifiers, int milliseconds)
    {
        // dy is an offset from the press, not from the previous drag, so a run of drags must pass
        // growing offsets, as the fine-drag cases do with -pixelsPerEvent * i.
        slider->mouseDrag (event (pressPosition.translated (0.0f, dy), modifiers, at (milliseconds)));
    }

    void release (int milliseconds)
    {
        // Releases at the press position with no modifiers held.
        slider->mouseUp (event (pressPosition, {}, at (milliseconds)));
    }

    // The buttons are stripped because a wheel event has none held. inertial marks the momentum
    // events that follow a scroll.
    void wheel (float deltaY, juce::ModifierKeys modifiers, int milliseconds, bool inertial = false)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        details.isInertial = inertial;
        slider->mouseWheelMove (event (pressPosition, modifiers.withoutMouseButtons(), at (milliseconds)), details);
    }

    // The value in parameter units (-24 .. 24), which is why the tests compare it with steps of
    // 0.1.
    float gain() const { return processor.getParameterValue (TestProcessor::gainIndex); }

    /** The lines of the log whose first word is kind. */
    std::vector<std::string> linesOf (const std::string& kind) const
    {
        // The trailing space in the prefix test keeps "begin" from matching a longer first word;
        // rfind from position 0 checks only the start of each line.
        std::vector<std::string> lines;

        for (const auto& line : listener.events)
            if (line.rfind (kind + " ", 0) == 0)
                lines.push_back (line);

        return lines;
    }

    TestProcessor processor;
    RecordingListener listener;
    // The name "Gain" also picks the parameter in RendersARowOfSlidersWithTheThumbAtTheValue.
    std::unique_ptr<ProcessorParameterSlider> slider = std::make_unique<ProcessorParameterSlider> ("Gain");
    // The centre of the 40 x 200 bounds.
    const juce::Point<float> pressPosition { 20.0f, 100.0f };
};

// Attaching takes the range, the step of 0.1 from the one decimal and the default of 0 as the
// double-click value, and sends nothing.
TEST_F (ProcessorParameterSliderTest, TakesRangeStepAndDefaultFromTheParameter)
{
    EXPECT_DOUBLE_EQ (slider->getMinimum(), -24.0);
    EXPECT_DOUBLE_EQ (slider->getMaximum(), 24.0);
    EXPECT_DOUBLE_EQ (slider->getStep(), 0.1);
    EXPECT_DOUBLE_EQ (slider->getDoubleClickReturnValue(), 0.0);
    EXPECT_TRUE (listener.events.empty());
}

// Two upward drags, 20 ms apart, inside one press raise the gain. Exactly one begin comes first
// and one end comes last, at least one change lies between them, and afterwards the parameter is
// no longer in a gesture.
TEST_F (ProcessorParameterSliderTest, OneDragIsOneGesture)
{
    press (left);
    drag (-20.0f, left, 20);
    drag (-40.0f, left, 40);
    release (60);

    ASSERT_GE (listener.events.size(), 3u);
    EXPECT_EQ (listener.events.front(), "begin 0");
    EXPECT_EQ (listener.events.back(), "end 0");
    EXPECT_EQ (linesOf ("begin").size(), 1u);
    EXPECT_EQ (linesOf ("end").size(), 1u);
    EXPECT_GE (linesOf ("changed").size(), 1u);
    EXPECT_GT (gain(), 0.0f);
    EXPECT_FALSE (processor.getParameter (TestProcessor::gainIndex)->inGesture);
}

// A quarter of the 0.1 step is 0.025 per pixel. Eight pixels give 0.2, whether they come at once
// or one at a time, because movement below a step is kept. Seven pixels down give -0.175, which
// rounds to the nearest step, -0.2. Four events of three pixels give 12 x 0.025 = 0.3.
TEST_F (ProcessorParameterSliderTest, FineDragsMoveAQuarterStepPerPixelAndKeepWhatTheStepHides)
{
    struct Case
    {
        const char* name;
        float pixelsPerEvent;
        int events;
        float expectedGain;
    };

    const Case cases[] = {
        { "eight pixels at once", 8.0f, 1, 0.2f },
        { "one pixel at a time", 1.0f, 8, 0.2f },
        { "one pixel down at a time", -1.0f, 7, -0.2f },
        { "three pixels at a time", 3.0f, 4, 0.3f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from 0. The slider is resynced, because setting the parameter directly
        // does not move it.
        processor.setParameterValue (TestProcessor::gainIndex, 0.0f, nullptr, false);
        slider->updateFromParameter();

        press (ctrl);

        // Events are 60 ms apart, far enough that none is dropped.
        for (int i = 1; i <= c.events; ++i)
            drag (-c.pixelsPerEvent * static_cast<float> (i), ctrl, 60 * i);

        // Releases 10 ms after the last drag.
        release (60 * c.events + 10);
        EXPECT_NEAR (gain(), c.expectedGain, 1e-4f);
    }
}

// At 60 ms, 4 px give 0.1. The event at 90 ms, only 30 ms later, is dropped, so the gain stays at
// 0.1. At 150 ms the offset of 12 px from the press gives 0.3, so the dropped event's pixels are
// not lost. All of it stays one gesture.
TEST_F (ProcessorParameterSliderTest, FineDragEventsTooCloseAreDroppedButTheirMovementCounts)
{
    press (ctrl);
    drag (-4.0f, ctrl, 60);
    EXPECT_NEAR (gain(), 0.1f, 1e-4f);

    drag (-8.0f, ctrl, 90);
    EXPECT_NEAR (gain(), 0.1f, 1e-4f);

    drag (-12.0f, ctrl, 150);
    EXPECT_NEAR (gain(), 0.3f, 1e-4f);

    release (160);
    EXPECT_EQ (linesOf ("begin").size(), 1u);
    EXPECT_EQ (linesOf ("end").size(), 1u);
}

// Gain is not reset between cases, so the expectations build on each other: up to 0.1, a zero
// delta up to 0.2, then down to 0.1. Each notch is one step whatever its size, and each sends its
// own begin, change and end (three lines). The notches are 100 ms apart, so none is dropped.
TEST_F (ProcessorParameterSliderTest, FineWheelNotchIsOneStepInAGestureOfItsOwn)
{
    struct Case
    {
        const char* name;
        float deltaY;
        float expectedGain;
    };

    const Case cases[] = { { "up", 0.5f, 0.1f }, { "zero counts as up", 0.0f, 0.2f }, { "down", -0.5f, 0.1f } };

    for (std::size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (cases[i].name);
        listener.events.clear();
        wheel (cases[i].deltaY, ctrl, 100 * static_cast<int> (i + 1));

        EXPECT_NEAR (gain(), cases[i].expectedGain, 1e-4f);
        ASSERT_EQ (listener.events.size(), 3u);
        EXPECT_EQ (listener.events[0], "begin 0");
        EXPECT_EQ (listener.events[2], "end 0");
    }
}

TEST_F (ProcessorParameterSliderTest, FineWheelStepsWithin50MsAndItsMomentumAreDropped)
{
    // The second notch comes 30 ms after the first and is dropped, so the gain stays at one step.
    wheel (1.0f, ctrl, 100);
    wheel (1.0f, ctrl, 130);
    EXPECT_NEAR (gain(), 0.1f, 1e-4f);

    // The momentum that follows a fine scroll, without Ctrl, makes no coarse step.
    wheel (1.0f, {}, 200, true);
    EXPECT_NEAR (gain(), 0.1f, 1e-4f);

    // A fresh coarse notch moves again, as the framework's wheel does.
    wheel (1.0f, {}, 300);
    EXPECT_GT (gain(), 1.0f);
}

// From a gain of 6, both a double-click and an Alt-press return to the default of 0 in a single
// gesture. The release ends the Alt-press before the next round.
TEST_F (ProcessorParameterSliderTest, DoubleClickAndAltClickSetTheDefault)
{
    for (const auto* way : { "double-click", "Alt-click" })
    {
        SCOPED_TRACE (way);
        processor.setParameterValue (TestProcessor::gainIndex, 6.0f, nullptr, false);
        slider->updateFromParameter();
        listener.events.clear();

        if (std::string (way) == "double-click")
            slider->mouseDoubleClick (event (pressPosition, left, start, 2));
        else
            press (alt);

        EXPECT_FLOAT_EQ (gain(), 0.0f);
        EXPECT_EQ (linesOf ("begin").size(), 1u);
        EXPECT_EQ (linesOf ("end").size(), 1u);
        release (10);
    }
}

// The slider takes the value 3 from the parameter without logging anything.
TEST_F (ProcessorParameterSliderTest, UpdateFromParameterSendsNothing)
{
    processor.setParameterValue (TestProcessor::gainIndex, 3.0f, nullptr, false);
    slider->updateFromParameter();

    EXPECT_DOUBLE_EQ (slider->getValue(), 3.0);
    EXPECT_TRUE (listener.events.empty());
}

// The drag is never released. Destroying the slider closes the open gesture, so "end 0" is the
// last line and the parameter is left out of its gesture.
TEST_F (ProcessorParameterSliderTest, DestroyingTheSliderEndsAnOpenGesture)
{
    press (left);
    drag (-20.0f, left, 20);
    slider.reset();

    EXPECT_EQ (listener.events.back(), "end 0");
    EXPECT_FALSE (processor.getParameter (TestProcessor::gainIndex)->inGesture);
}

// A rotary and a vertical slider on Gain (12) and a horizontal slider on Mode (4) are drawn in one
// row under the dark theme. The horizontal slider's pixel at the value is then compared with its
// pixel at value 1.0.
TEST_F (ProcessorParameterSliderTest, RendersARowOfSlidersWithTheThumbAtTheValue)
{
    rimo::gui::DarkTheme theme (rimo::localization::Language::English);
    juce::Component row;
    row.setLookAndFeel (&theme);
    row.setSize (360, 120);

    ProcessorParameterSlider rotary ("Gain");
    ProcessorParameterSlider vertical ("Gain");
    ProcessorParameterSlider horizontal ("Mode");
    rotary.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    vertical.setSliderStyle (juce::Slider::LinearVertical);
    horizontal.setSliderStyle (juce::Slider::LinearHorizontal);
    processor.setParameterValue (TestProcessor::gainIndex, 12.0f, nullptr, false);
    processor.setParameterValue (TestProcessor::modeIndex, 4.0f, nullptr, false);

    const std::pair<ProcessorParameterSlider*, juce::Rectangle<int>> placed[] = {
        { &rotary, { 0, 0, 100, 120 } }, { &vertical, { 110, 0, 60, 120 } }, { &horizontal, { 180, 40, 180, 40 } }
    };

    for (const auto& [control, bounds] : placed)
    {
        control->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 56, 18);
        // The slider's name picks the parameter index.
        control->attachToParameter (&processor, control->getName() == "Gain" ? TestProcessor::gainIndex : TestProcessor::modeIndex);
        control->setBounds (bounds);
        row.addAndMakeVisible (control);
    }

    // The snapshot includes the children, so the sliders are drawn into the image.
    const auto image = row.createComponentSnapshot (row.getLocalBounds(), true, 1.0f);
    rimo::test::saveForViewing (image, "SliderRow");

    // The horizontal slider's thumb sits at its maximum, not at its minimum.
    const auto y = horizontal.getY() + (horizontal.getHeight() - 18) / 2;
    const auto atValue = image.getPixelAt (horizontal.getX() + juce::roundToInt (horizontal.getPositionOfValue (4.0)), y);
    const auto atMinimum = image.getPixelAt (horizontal.getX() + juce::roundToInt (horizontal.getPositionOfValue (1.0)), y);
    EXPECT_NE (atValue, atMinimum);
    EXPECT_TRUE (listener.events.empty()) << "drawing sends nothing";

    // Clears the row's look-and-feel before the locals go out of scope.
    row.setLookAndFeel (nullptr);
}

// For both themes and for each of the three ways a look can arrive, a Gain slider with a text box
// is drawn. The test finds its Label child, checks that the box's fill matches
// textBoxBackgroundColourId, and checks that something inside the box contrasts with that fill by
// at least readableContrast.
TEST_F (ProcessorParameterSliderTest, TextBoxTextStandsOutFromTheBoxInBothThemes)
{
    using rimo::test::LookArrival;

    for (const auto& theme : rimo::test::bothThemes())
    {
        for (const auto arrival : { LookArrival::asDefault, LookArrival::onParentBefore, LookArrival::onParentAfter })
        {
            SCOPED_TRACE (std::string (theme.name) + " " + describe (arrival));
            const auto look = theme.make();
            juce::Component row;
            row.setSize (120, 60);
            std::unique_ptr<ProcessorParameterSlider> gain;

            // The slider is built inside the callback passed to ScopedLook together with the
            // arrival.
            const rimo::test::ScopedLook styled (row, *look, arrival, [&] {
                gain = std::make_unique<ProcessorParameterSlider> ("Gain");
                gain->setSliderStyle (juce::Slider::LinearHorizontal);
                gain->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 56, 18);
                gain->attachToParameter (&processor, TestProcessor::gainIndex);
                gain->setBounds (row.getLocalBounds());
                row.addAndMakeVisible (*gain);
            });

            const auto image = row.createComponentSnapshot (row.getLocalBounds(), true, 1.0f);
            rimo::test::saveForViewing (image, juce::String ("SliderTextBox-") + theme.name + "-" + juce::String (static_cast<int> (arrival)));

            const auto& children = gain->getChildren();
            const auto box = std::find_if (children.begin(), children.end(),
                                           [] (juce::Component* child) { return dynamic_cast<juce::Label*> (child) != nullptr; });
            ASSERT_NE (box, children.end());
            // The Label's bounds are relative to the slider; adding the slider's position turns
            // them into row and image coordinates.
            const auto boxBounds = (*box)->getBounds() + gain->getPosition();
            // Samples 3 px inside the box's left edge at its vertical centre, to read the fill
            // rather than the text.
            const auto fill = image.getPixelAt (boxBounds.getX() + 3, boxBounds.getCentreY());

            EXPECT_TRUE (rimo::test::isNear (fill, look->findColour (juce::Slider::textBoxBackgroundColourId)));
            EXPECT_GE (rimo::test::strongestContrast (image, boxBounds.reduced (3), fill), rimo::test::readableContrast);
        }
    }
}
