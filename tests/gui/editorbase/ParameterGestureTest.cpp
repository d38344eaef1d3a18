/*
 * Tests ParameterGesture, which brackets edits of one processor parameter with begin and end
 * notifications. Opening or closing twice has no further effect, a gesture does not begin while
 * another holds the same parameter, destroying an open gesture ends it, and without a valid
 * parameter nothing happens. RecordingListener records events as "begin N" or "end N" with the
 * parameter index, and the parameter's inGesture flag must follow whether either gesture is open.
 */
#include "gui/editorbase/ParameterGesture.h"

#include "tests/framework/TestProcessors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rimo::gui
{
namespace
{
    using test::RecordingListener;
    using test::TestProcessor;
    using Events = std::vector<std::string>;
} // namespace

TEST (ParameterGestureTest, BeginsAndEndsOnceAndLeavesAParameterAnotherControlHolds)
{
    const struct
    {
        const char* what;
        // A plain function pointer, which the captureless lambdas below convert to.
        void (*steps) (ParameterGesture& gesture, ParameterGesture& other);
        Events heard;
    } cases[] = {
        { "opened twice, closed twice",
          [] (ParameterGesture& g, ParameterGesture&) {
              g.open();
              g.open();
              g.close();
              g.close();
          },
          { "begin 0", "end 0" } },
        { "closed without opening", [] (ParameterGesture& g, ParameterGesture&) { g.close(); }, {} },
        { "another control holds the parameter",
          [] (ParameterGesture& g, ParameterGesture& other) {
              // While the other gesture holds the parameter, opening and closing this one adds no
              // events, so only the other's begin is heard.
              other.open();
              g.open();
              g.close();
          },
          { "begin 0" } },
        { "opened after the other control let go",
          [] (ParameterGesture& g, ParameterGesture& other) {
              // Once the other gesture has ended, this one can begin anew.
              other.open();
              other.close();
              g.open();
          },
          { "begin 0", "end 0", "begin 0" } },
    };

    for (const auto& c : cases)
    {
        TestProcessor processor;
        RecordingListener listener;
        processor.addListener (&listener);
        {
            ParameterGesture gesture;
            ParameterGesture other;
            gesture.attach (&processor, TestProcessor::gainIndex);
            other.attach (&processor, TestProcessor::gainIndex);
            c.steps (gesture, other);
            EXPECT_EQ (listener.events, c.heard) << c.what;
            // The flag is set exactly while at least one of the two gestures is open.
            EXPECT_EQ (processor.getParameter (TestProcessor::gainIndex)->inGesture, gesture.isOpen() || other.isOpen()) << c.what;
        }
        // Destroying the gestures ended any gesture that was still open.
        EXPECT_FALSE (processor.getParameter (TestProcessor::gainIndex)->inGesture) << c.what << ": going away let go";
        processor.removeListener (&listener);
    }
}

TEST (ParameterGestureTest, GoingAwayEndsAnOpenGesture)
{
    TestProcessor processor;
    RecordingListener listener;
    processor.addListener (&listener);
    {
        ParameterGesture gesture;
        gesture.attach (&processor, TestProcessor::modeIndex);
        gesture.open();
    }
    // Events for the mode parameter carry index 1.
    EXPECT_EQ (listener.events, (Events { "begin 1", "end 1" }));
    processor.removeListener (&listener);
}

TEST (ParameterGestureTest, WithoutAParameterNothingOpens)
{
    TestProcessor processor;
    RecordingListener listener;
    processor.addListener (&listener);

    ParameterGesture unattached;
    ParameterGesture outside;
    // numParameters is one past the last index, so this gesture has no parameter.
    outside.attach (&processor, TestProcessor::numParameters);

    for (auto* gesture : { &unattached, &outside })
    {
        gesture->open();
        EXPECT_FALSE (gesture->isOpen());
        // Closing a gesture that never opened must produce no events either.
        gesture->close();
    }

    EXPECT_TRUE (listener.events.empty());
    processor.removeListener (&listener);
}

} // namespace rimo::gui
