/*
 * Tests FocusReturn::watch: once a watched box is hidden or deleted, keyboard focus goes back to
 * whatever had it when watch was called, unless another component has since taken it; otherwise it
 * goes to the fallback. The fixture puts the editor and the box on the desktop as separate
 * windows. openBox calls watch before the box has its button and before that button grabs the
 * focus, so the focus recorded is still the editor's. The single test runs its cases in sequence
 * on the same fixture, so each case first resets visibility and focus.
 */
#include "gui/editorbase/FocusReturn.h"

#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>

namespace rimo::gui
{
namespace
{
    /** An editor with two buttons and a box of its own (a message box, say) with
        a button, each a window on the display. */
    class FocusReturnTest : public ::testing::Test
    {
    protected:
        // The editor goes onto the desktop first and gets its two buttons afterwards.
        FocusReturnTest()
        {
            show (editor, { 100, 100, 300, 200 });
            editor.addAndMakeVisible (opener);
            editor.addAndMakeVisible (other);
            opener.setBounds (10, 10, 80, 24);
            other.setBounds (10, 50, 80, 24);
        }

        static void show (juce::Component& window, juce::Rectangle<int> bounds)
        {
            window.setBounds (bounds);
            window.addToDesktop (0);
            window.setVisible (true);
        }

        /** Opens a watched box the way the framework does: its button takes the
            focus. */
        void openBox()
        {
            box = std::make_unique<juce::Component>();
            // The editor is passed as the fallback; the cases expect it whenever the recorded
            // component cannot take the focus back.
            FocusReturn::watch (*box, &editor);
            box->addAndMakeVisible (boxButton);
            boxButton.setBounds (10, 10, 80, 24);
            show (*box, { 150, 150, 200, 100 });
            boxButton.grabKeyboardFocus();
            // Pumps messages so that the focus changes caused by showing the box are handled
            // before the test checks where the focus is.
            test::runMessageLoop (20);
        }

        juce::Component editor;
        juce::TextButton opener { "opener" };
        juce::TextButton other { "other" };
        // Held by pointer so that a case can either hide the box or delete it.
        std::unique_ptr<juce::Component> box;
        juce::TextButton boxButton { "boxButton" };
    };
} // namespace

TEST_F (FocusReturnTest, GivesTheFocusBackAsTheBoxGoesUnlessItWentElsewhere)
{
    enum class Closing
    {
        hidden,
        deleted
    };

    struct Case
    {
        const char* what;
        bool openerFocused;
        Closing closing;
        bool otherTakesTheFocus;
        bool openerHidden;
        const juce::Component* expected;
    };

    const Case cases[] = {
        { "hidden: back to the component focused at the watch", true, Closing::hidden, false, false, &opener },
        { "deleted: back to the component focused at the watch", true, Closing::deleted, false, false, &opener },
        { "another component took the focus: it keeps it", true, Closing::hidden, true, false, &other },
        { "nothing was focused at the watch: the fallback", false, Closing::hidden, false, false, &editor },
        { "the focused component is hidden by then: the fallback", true, Closing::deleted, false, true, &editor },
    };

    // Without this the editor could not hold the focus, and the fallback cases could never find it
    // focused.
    editor.setWantsKeyboardFocus (true);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Undoes the hiding done by the previous case; grabbing the editor's focus next clears any
        // focus left on the other button.
        opener.setVisible (true);
        editor.grabKeyboardFocus();

        if (c.openerFocused)
            opener.grabKeyboardFocus();

        openBox();
        ASSERT_TRUE (boxButton.hasKeyboardFocus (false));

        if (c.otherTakesTheFocus)
            other.grabKeyboardFocus();

        // The opener is hidden only after the box opened, so it was the focused component at the
        // watch but can no longer take the focus back.
        opener.setVisible (! c.openerHidden);

        if (c.closing == Closing::hidden)
            box->setVisible (false);
        else
            box.reset();

        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), c.expected);
        // Also deletes a box that was only hidden, so that each case opens a new one; resetting an
        // already empty pointer does nothing.
        box.reset();
    }
}

} // namespace rimo::gui
