/*
 * Checks that WindowOpener::endModalStatesOf ends every modal state belonging to one editor and
 * leaves all other modal states alone. TwoEditors puts two editors on the desktop, each with a
 * child control. Modal components are then made either as children of an editor or as separate
 * desktop windows, and some are tied to an opener with WindowOpener::note. After the call on the
 * first editor, only modals inside it, or noted as opened from it or from its control, may have
 * left the modal state. A label being edited is checked the same way.
 */
#include "gui/editorbase/WindowOpener.h"

#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace rimo::gui
{
namespace
{
    void showOnDesktop (juce::Component& window, juce::Rectangle<int> bounds)
    {
        window.setBounds (bounds);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    /** Two instances' editors on the display, each with a control of its own. */
    struct TwoEditors
    {
        TwoEditors()
        {
            // The first editor sits at y 0 and the second at y 300, both 300 by 200, so they do
            // not overlap.
            for (auto* editor : { &first, &second })
                showOnDesktop (*editor, { 0, editor == &first ? 0 : 300, 300, 200 });

            first.addAndMakeVisible (firstControl);
            second.addAndMakeVisible (secondControl);
        }

        juce::Component first;
        juce::Component second;
        juce::Component firstControl;
        juce::Component secondControl;
    };
} // namespace

TEST (WindowOpenerTest, EndsWhatIsModalInAnEditorOrOpenedFromItAndNothingElse)
{
    TwoEditors editors;
    const struct
    {
        const char* name;
        juce::Component* parent;
        bool noted;
        juce::Component* opener;
        bool endsWithTheFirst;
    } cases[] = {
        { "a control of the first", &editors.first, false, nullptr, true },
        { "a window opened from the first", nullptr, true, &editors.first, true },
        { "a window opened from a control of the first", nullptr, true, &editors.firstControl, true },
        { "a control of the second", &editors.second, false, nullptr, false },
        { "a window opened from a control of the second", nullptr, true, &editors.secondControl, false },
        { "a window opened from nothing", nullptr, true, nullptr, false },
        { "a window nobody noted", nullptr, false, nullptr, false },
    };

    std::vector<std::unique_ptr<juce::Component>> modals;
    for (const auto& c : cases)
    {
        auto& modal = *modals.emplace_back (std::make_unique<juce::Component>());
        if (c.parent != nullptr)
            c.parent->addAndMakeVisible (modal);
        else
            showOnDesktop (modal, { 400, 0, 100, 100 });
        if (c.noted)
            WindowOpener::note (modal, c.opener);
        // Entered without taking keyboard focus, so the modals do not compete for it.
        modal.enterModalState (false);
    }

    WindowOpener::endModalStatesOf (editors.first);
    test::runMessageLoop (20);

    for (std::size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        EXPECT_EQ (modals[i]->isCurrentlyModal (false), ! c.endsWithTheFirst) << c.name;
        // Visibility is checked only for the desktop windows; those belonging to the first editor
        // must be hidden.
        if (c.parent == nullptr)
        {
            EXPECT_EQ (modals[i]->isVisible(), ! c.endsWithTheFirst) << c.name;
        }
    }

    // Ends the remaining modal states before the components are destroyed.
    for (auto& modal : modals)
        modal->exitModalState (0);
    test::runMessageLoop (20);
}

TEST (WindowOpenerTest, AValueBoxInEditDropsWhatWasTyped)
{
    TwoEditors editors;
    juce::Label box;
    box.setText ("-1", juce::dontSendNotification);
    box.setEditable (true);
    editors.first.addAndMakeVisible (box);
    box.setBounds (10, 10, 80, 24);
    // The framework's box is modal while in edit.
    box.showEditor();
    // Types a new value without committing it.
    box.getCurrentTextEditor()->setText ("-6", false);

    WindowOpener::endModalStatesOf (editors.first);

    EXPECT_FALSE (box.isBeingEdited());
    // Ending the modal state cancels the edit, so the label keeps -1 instead of taking -6.
    EXPECT_EQ (box.getText(), "-1");
    EXPECT_FALSE (box.isCurrentlyModal (false));
}

} // namespace rimo::gui
