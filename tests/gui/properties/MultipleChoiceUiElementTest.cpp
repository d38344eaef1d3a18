/*
 * Checks the drop-down row a PropertyEditor builds from a MultipleChoiceRepresentation: which
 * entry it selects for the stored value, when it reports an edit, and that writes reach the
 * container only on applyChanges. ChoiceRowFixture wires one container, one page and one row. It
 * puts a WriteCounter on the container and a RecordingPageListener on the page, so each test can
 * tell pending edits apart from stored writes. Combo box ids follow the choice positions starting
 * at 1, and 0 means nothing is selected.
 */
#include "gui/properties/MultipleChoiceUiElement.h"

#include "framework/representations/MultipleChoiceRepresentation.h"
#include "gui/properties/PropertyEditor.h"
#include "tests/gui/PropertyTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rimo::gui
{
namespace
{
    using test::RecordingPageListener;
    using test::WriteCounter;

    // Every fixture stores under this id and both representation helpers use it, so the row always
    // reads the fixture's value.
    constexpr std::int32_t id = 4;

    /** A page over a container holding stored under id, with one drop-down row. */
    struct ChoiceRowFixture
    {
        // Members are built in declaration order, so container, counter and editor exist before
        // this body runs. The value is stored before the row is made, so the row starts from it,
        // and both listeners are attached before any edit. comboBox stays null if the row's
        // component is not a ComboBox.
        ChoiceRowFixture (const Variant& stored, std::shared_ptr<MultipleChoiceBase> representation)
        {
            container.setProperty (id, stored, false);
            container.addListener (&counter);
            editor.addListener (&listener);
            row = editor.createElement (std::move (representation));
            comboBox = dynamic_cast<juce::ComboBox*> (row->getComponent());
        }

        // Detaches both listeners while editor and container still exist; members are destroyed
        // only after this body.
        ~ChoiceRowFixture()
        {
            editor.removeListener (&listener);
            container.removeListener (&counter);
        }

        PropertyContainer container;
        WriteCounter counter;
        // Declared after container because it keeps the container's address.
        PropertyEditor editor { "Page", &container, PropertyEditor::embedded };
        RecordingPageListener listener;
        std::shared_ptr<BasePropertyUiElement> row;
        juce::ComboBox* comboBox = nullptr;
    };

    std::shared_ptr<MultipleChoiceBase> onOff()
    {
        // Off is choice 1 and On is choice 2, so a stored true selects id 2.
        return std::make_shared<MultipleChoiceRepresentation<bool>> (id, "Enabled", std::vector<std::pair<std::string, bool>> { { "Off", false }, { "On", true } });
    }

    std::shared_ptr<MultipleChoiceBase> numbers (std::vector<std::pair<std::string, std::int32_t>> choices)
    {
        return std::make_shared<MultipleChoiceRepresentation<std::int32_t>> (id, "Number", choices);
    }
} // namespace

TEST (MultipleChoiceUiElementTest, SelectsTheStoredChoiceAndReportsANewOneOnce)
{
    ChoiceRowFixture fixture (Variant (true), onOff());
    ASSERT_NE (fixture.comboBox, nullptr);
    EXPECT_EQ (fixture.comboBox->getSelectedId(), 2);
    EXPECT_EQ (fixture.comboBox->getText(), "On");

    // Selecting the same entry twice with synchronous notification must give a single edit,
    // because the second selection changes nothing.
    fixture.comboBox->setSelectedId (1, juce::sendNotificationSync);
    fixture.comboBox->setSelectedId (1, juce::sendNotificationSync);

    ASSERT_EQ (fixture.listener.edits.size(), 1u);
    EXPECT_FALSE (fixture.listener.edits[0].value.get<bool>());
    // The edit is reported at once but stays pending in the page.
    EXPECT_TRUE (fixture.container.getProperty<bool> (id)) << "nothing written before apply";

    fixture.editor.applyChanges();
    EXPECT_FALSE (fixture.container.getProperty<bool> (id));
    // Exactly one container write for the one pending edit.
    EXPECT_EQ (fixture.counter.writes, 1);
}

TEST (MultipleChoiceUiElementTest, ChoosingTheStoredValueIsNoEdit)
{
    ChoiceRowFixture fixture (Variant (true), onOff());
    // Moves to Off silently, then back to On with notification; the notified change ends on the
    // stored value, so no edit is reported.
    fixture.comboBox->setSelectedId (1, juce::dontSendNotification);
    fixture.comboBox->setSelectedId (2, juce::sendNotificationSync);

    EXPECT_TRUE (fixture.listener.edits.empty());
}

TEST (MultipleChoiceUiElementTest, AStoredValueThatIsNoChoiceSelectsNothingAndWritesNothing)
{
    struct Case
    {
        const char* name;
        Variant stored;
        std::shared_ptr<MultipleChoiceBase> representation;
    };
    const std::vector<Case> cases {
        { "a value no choice has", Variant (std::int32_t { 3 }), numbers ({ { "One", 1 }, { "Two", 2 } }) },
        { "a value of another type", Variant (std::int32_t { 1 }), onOff() },
    };

    for (const auto& c : cases)
    {
        ChoiceRowFixture fixture (c.stored, c.representation);
        EXPECT_EQ (fixture.comboBox->getSelectedId(), 0) << c.name;

        // With nothing selected nothing is pending, so applying writes nothing and the stored
        // value survives.
        fixture.editor.applyChanges();
        EXPECT_EQ (fixture.counter.writes, 0) << c.name;
        EXPECT_EQ (fixture.container.getProperty<std::int32_t> (id), c.stored.get<std::int32_t>()) << c.name;
    }
}

TEST (MultipleChoiceUiElementTest, AChoiceWithoutLabelIsLeftOutButKeepsItsNumber)
{
    // The choice "" at position 2 is dropped from the list, yet Three keeps id 3 instead of moving
    // up to 2, so the stored 3 selects Three.
    ChoiceRowFixture fixture (Variant (std::int32_t { 3 }), numbers ({ { "One", 1 }, { "", 2 }, { "Three", 3 } }));

    EXPECT_EQ (fixture.comboBox->getNumItems(), 2);
    EXPECT_EQ (fixture.comboBox->getSelectedId(), 3);

    // Passing true lets the change reach the listeners, so the row refreshes to 2, a value that
    // has no shown entry.
    fixture.container.setProperty (id, Variant (std::int32_t { 2 }), true);
    EXPECT_EQ (fixture.comboBox->getSelectedId(), 0) << "the unlabelled choice shows nothing";

    // Clears the write made by the setProperty above, so only writes made by applyChanges are
    // counted.
    fixture.counter.writes = 0;
    fixture.editor.applyChanges();
    EXPECT_EQ (fixture.counter.writes, 0);
}

} // namespace rimo::gui
