/*
 * Checks the button row that PropertyEditor::createElement builds from a ButtonRepresentation: how
 * it shows text and icon, how it is labelled and what a click does. Each test builds an embedded
 * page and turns a representation from buttonRow into a row. It then reaches the row's IconButton
 * through buttonOf. Clicks go through triggerClick and a short message-loop run, and the click
 * tests check that the action runs while nothing is written to the container.
 */
#include "gui/properties/ButtonUiElement.h"

#include "framework/representations/ButtonRepresentation.h"
#include "gui/editorbase/IconButton.h"
#include "gui/properties/PropertyEditor.h"
#include "tests/gui/PropertyTestSupport.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rimo::gui
{
namespace
{
    using test::WriteCounter;

    // Icon data the tests expect to load as an image, so it turns on the icon style.
    const std::string squareSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"10\"/></svg>";

    // Copies the characters byte for byte, giving icon data in the form
    // ButtonRepresentation::iconData holds.
    std::vector<std::uint8_t> bytesOf (const std::string& text) { return { text.begin(), text.end() }; }

    std::shared_ptr<ButtonRepresentation> buttonRow (std::string name, std::string text, std::vector<std::uint8_t> icon,
                                                     std::function<void()> action)
    {
        // The id -1 is the one AClickRunsTheActionAndEditsNothing stores a value under, so a click
        // that wrote its property would show in that test's write count.
        auto representation = std::make_shared<ButtonRepresentation> (-1, std::move (name), std::move (text), std::move (action));
        representation->iconData = std::move (icon);
        return representation;
    }

    // Expects the row's component to be an IconButton, as every button row built here is.
    IconButton& buttonOf (BasePropertyUiElement& row)
    {
        return *dynamic_cast<IconButton*> (row.getComponent());
    }
} // namespace

TEST (ButtonUiElementTest, ShowsTheTextAndIconItHas)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::vector<std::uint8_t> icon;
        // Expected IconButton style bits: iconStyle only when the icon data loads and textStyle
        // only when the text is non-empty. Unreadable data with no text therefore gives 0.
        int styleFlags;
    };
    const std::vector<Case> cases {
        { "text only", "Reset", {}, IconButton::textStyle },
        { "icon only", "", bytesOf (squareSvg), IconButton::iconStyle },
        { "text and icon", "Reset", bytesOf (squareSvg), IconButton::iconStyle | IconButton::textStyle },
        { "unreadable icon data", "", bytesOf ("not an image"), 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A page without container, since showing a button needs no stored value.
        PropertyEditor editor ("Page", nullptr, PropertyEditor::embedded);
        const auto row = editor.createElement (buttonRow ("Action", c.text, c.icon, {}));
        ASSERT_NE (row, nullptr);
        auto& button = buttonOf (*row);

        EXPECT_EQ (button.getButtonText(), juce::String (c.text));
        EXPECT_EQ (button.getStyleFlags(), c.styleFlags);
        // Neither the row's name nor its text becomes the button's component name or tooltip; the
        // name goes to the label (see AnEmptyNameGivesNoLabel).
        EXPECT_EQ (button.getName(), "");
        EXPECT_EQ (button.getTooltip(), "");
    }
}

TEST (ButtonUiElementTest, AClickRunsTheActionAndEditsNothing)
{
    PropertyContainer container;
    // Gives the button's id -1 a stored value, so any write to it during the click or the apply
    // would be counted.
    container.setProperty (-1, Variant (std::int32_t { 3 }), false);
    WriteCounter counter;
    container.addListener (&counter);
    PropertyEditor editor ("Page", &container, PropertyEditor::embedded);
    int clicks = 0;
    const auto row = editor.createElement (buttonRow ("Action", "Reset", {}, [&clicks] { ++clicks; }));

    // JUCE's triggerClick delivers the click asynchronously, so the message loop must run before
    // the action can have fired.
    buttonOf (*row).triggerClick();
    test::runMessageLoop (5);
    // Applying after the click checks that the click left no pending edit for the page to write.
    editor.applyChanges();

    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (counter.writes, 0);
    container.removeListener (&counter);
}

TEST (ButtonUiElementTest, AClickWithoutActionDoesNothing)
{
    PropertyEditor editor ("Page", nullptr, PropertyEditor::embedded);
    const auto row = editor.createElement (buttonRow ("Action", "Reset", {}, {}));

    // Nothing is asserted: a click on a row with an empty action only has to run without failing.
    buttonOf (*row).triggerClick();
    test::runMessageLoop (5);
}

TEST (ButtonUiElementTest, AnEmptyNameGivesNoLabel)
{
    PropertyEditor editor ("Page", nullptr, PropertyEditor::embedded);

    EXPECT_EQ (editor.createElement (buttonRow ("", "Reset", {}, {}))->getLabel(), nullptr);

    const auto named = editor.createElement (buttonRow ("Action", "Reset", {}, {}));
    ASSERT_NE (named->getLabel(), nullptr);
    // The label shows the name with a colon appended.
    EXPECT_EQ (named->getLabel()->getText(), "Action:");
}

} // namespace rimo::gui
