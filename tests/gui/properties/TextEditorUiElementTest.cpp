/*
 * Checks how a text row on a property page shows a stored value, reads typed text back as the
 * stored type, and reports edits. Each test builds a PropertyEditor over a PropertyContainer and
 * creates one element from a text representation. It then drives that element through the shared
 * helpers typeInto and shownText. Edits reach the page listener as text is typed, and the tests
 * that check the stored value call applyChanges first. Suggestions turn the element from a text
 * field into an editable combo box, and a theme test renders all three field kinds.
 */
#include "gui/properties/TextEditorUiElement.h"

#include "framework/values/Localization.h"
#include "gui/properties/PropertyEditor.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/PropertyTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rimo::gui
{
namespace
{
    using test::RecordingPageListener;
    using test::shownText;
    using test::textRow;
    using test::typeInto;

    constexpr std::int32_t id = 3;

    // Compares two variants for the read-back test. A juce::String only matches another
    // juce::String with equal text, so a string property that came back as the other string type
    // fails. Any other pair must agree in both byte form and text form, which is stricter than
    // either check alone.
    bool sameValue (const Variant& a, const Variant& b)
    {
        if (a.is<juce::String>() || b.is<juce::String>())
            return a.is<juce::String>() && b.is<juce::String>() && a.get<juce::String>() == b.get<juce::String>();

        return a.toBytes() == b.toBytes() && a.toString() == b.toString();
    }

    /** A page over a container holding stored (nothing when empty) under id, with
        one text row. */
    struct TextRowFixture
    {
        // An empty stored variant leaves the container without the property, which is how the
        // no-property cases are made. The listener is attached before createElement, so anything
        // the row reports while showing its first value is caught.
        explicit TextRowFixture (const Variant& stored, std::vector<std::string> suggestions = {})
        {
            if (! stored.isEmpty())
                container.setProperty (id, stored, false);

            editor.addListener (&listener);
            row = editor.createElement (textRow (id, "Value", std::move (suggestions)));
        }

        // Detaches the listener in the body, while editor and listener are both still alive.
        // Members are destroyed in reverse order, so the listener would go first and the editor
        // would be left holding a dangling pointer.
        ~TextRowFixture() { editor.removeListener (&listener); }

        PropertyContainer container;
        // Declared after container because it keeps the container's address, and members are built
        // in declaration order.
        PropertyEditor editor { "Page", &container, PropertyEditor::embedded };
        RecordingPageListener listener;
        // The row under test, created in the constructor body.
        std::shared_ptr<BasePropertyUiElement> row;
    };

    // Non-ASCII text given as UTF-8 bytes. The literal is split because a hex escape keeps
    // consuming hex digits, and the letter after it would otherwise join the escape.
    const auto utf8Text = std::string ("Gr\xc3\xbc\xc3\x9f"
                                       "e");
} // namespace

TEST (TextEditorUiElementTest, ShowsTheTextFormOfTheStoredType)
{
    struct Case
    {
        const char* name;
        Variant stored;
        juce::String expected;
    };
    // Each stored type shows its own text form. Booleans show On and Off, integers show in full
    // decimal even at the 64-bit limits, and both string types show the same text. An invalid byte
    // in a std::string shows as the replacement character U+FFFD in its place, and an enumeration,
    // which the row does not read, shows nothing.
    const std::vector<Case> cases {
        { "bool on", Variant (true), "On" },
        { "bool off", Variant (false), "Off" },
        { "double", Variant (0.5), "0.5" },
        { "float", Variant (2.5f), "2.5" },
        { "int32", Variant (std::int32_t { -12 }), "-12" },
        { "uint32", Variant (std::uint32_t { 4000000000u }), "4000000000" },
        { "int64", Variant (std::int64_t { -9000000000 }), "-9000000000" },
        { "uint64", Variant (std::numeric_limits<std::uint64_t>::max()), "18446744073709551615" },
        { "juce::String", Variant (juce::String::fromUTF8 (utf8Text.c_str())), juce::String::fromUTF8 (utf8Text.c_str()) },
        { "UTF-8 text", Variant (utf8Text), juce::String::fromUTF8 (utf8Text.c_str()) },
        { "text that is no UTF-8", Variant (std::string ("A\x80"
                                                         "B")),
          "A" + juce::String::charToString (0xfffd) + "B" },
        { "an enumeration", Variant (localization::Language::German), "" },
        { "no property", Variant(), "" },
    };

    for (const auto& c : cases)
    {
        TextRowFixture fixture (c.stored);
        EXPECT_EQ (shownText (*fixture.row), c.expected) << c.name;
        // Filling the field from the stored value must not count as a user edit.
        EXPECT_TRUE (fixture.listener.edits.empty()) << c.name << ": showing is no edit";
    }
}

TEST (TextEditorUiElementTest, ReadsTextAsTheStoredType)
{
    constexpr auto int32Max = std::numeric_limits<std::int32_t>::max();
    constexpr auto int32Min = std::numeric_limits<std::int32_t>::min();
    constexpr auto uint32Max = std::numeric_limits<std::uint32_t>::max();
    constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
    constexpr auto uint64Max = std::numeric_limits<std::uint64_t>::max();

    // expected empty: nothing is written.
    struct Case
    {
        Variant stored;
        juce::String typed;
        Variant expected;
    };
    // Integers read the leading number after spaces and an optional sign and ignore the rest, so
    // "12abc" gives 12 and "abc" gives 0. Out-of-range numbers clamp: "4294967396" is above both
    // 2147483647 and 4294967295, giving each type's maximum, and a minus sign on an unsigned type
    // gives 0. Only the exact text On turns a boolean on, so "on" and "1" read as off. A float
    // clamps 1e300 to its largest finite value. An enumeration is not written at all.
    const std::vector<Case> cases {
        { Variant (std::int32_t { 5 }), "12abc", Variant (std::int32_t { 12 }) },
        { Variant (std::int32_t { 5 }), "abc", Variant (std::int32_t { 0 }) },
        { Variant (std::int32_t { 5 }), "  -7 dB", Variant (std::int32_t { -7 }) },
        { Variant (std::int32_t { 5 }), "4294967396", Variant (int32Max) },
        { Variant (std::int32_t { 5 }), "-99999999999", Variant (int32Min) },
        { Variant (std::uint32_t { 5 }), "4294967396", Variant (uint32Max) },
        { Variant (std::uint32_t { 5 }), "-5", Variant (std::uint32_t { 0 }) },
        { Variant (std::uint32_t { 5 }), "+12", Variant (std::uint32_t { 12 }) },
        { Variant (std::int64_t { 5 }), "-123456789012", Variant (std::int64_t { -123456789012 }) },
        { Variant (std::int64_t { 5 }), "99999999999999999999", Variant (int64Max) },
        { Variant (std::uint64_t { 5 }), "18446744073709551615", Variant (uint64Max) },
        { Variant (std::uint64_t { 5 }), "18446744073709551616", Variant (uint64Max) },
        { Variant (std::uint64_t { 5 }), "-1", Variant (std::uint64_t { 0 }) },
        { Variant (false), "On", Variant (true) },
        { Variant (true), "on", Variant (false) },
        { Variant (true), "1", Variant (false) },
        { Variant (true), "Off", Variant (false) },
        { Variant (1.0), "2.5e3", Variant (2500.0) },
        { Variant (1.0), "abc", Variant (0.0) },
        { Variant (1.0f), "0.25", Variant (0.25f) },
        { Variant (1.0f), "1e300", Variant (std::numeric_limits<float>::max()) },
        { Variant (1.0f), "-1e300", Variant (-std::numeric_limits<float>::max()) },
        { Variant (std::string ("old")), juce::String::fromUTF8 (utf8Text.c_str()), Variant (utf8Text) },
        { Variant (juce::String ("old")), "new", Variant (juce::String ("new")) },
        { Variant (localization::Language::German), "1", Variant() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed + " over " + c.stored.toString());
        TextRowFixture fixture (c.stored);
        typeInto (*fixture.row, c.typed);

        // The typed text reaches the container only after applyChanges.
        fixture.editor.applyChanges();

        const auto stored = fixture.container.getVariant (id);
        // An empty expected value means the stored value must be left unchanged.
        EXPECT_TRUE (sameValue (stored, c.expected.isEmpty() ? c.stored : c.expected)) << stored.toString();
    }
}

TEST (TextEditorUiElementTest, ReportsOnlyTextsThatChangeTheValue)
{
    struct Case
    {
        const char* name;
        Variant stored;
        std::vector<juce::String> typed;
        std::size_t reports;
    };
    // "05" and "5x" both read as 5, the stored number, so neither reports. "6" and then "67" each
    // change the value and report once each. Texts over an enumeration or a missing property
    // report nothing.
    const std::vector<Case> cases {
        { "the stored number", Variant (std::int32_t { 5 }), { "5" }, 0 },
        { "the stored number written otherwise", Variant (std::int32_t { 5 }), { "05", "5x" }, 0 },
        { "a new number once per change", Variant (std::int32_t { 5 }), { "6", "67" }, 2 },
        { "the stored text", Variant (juce::String ("abc")), { "abc" }, 0 },
        { "another text", Variant (juce::String ("abc")), { "abd" }, 1 },
        { "a property of another type", Variant (localization::Language::French), { "2" }, 0 },
        { "no property", Variant(), { "2" }, 0 },
    };

    for (const auto& c : cases)
    {
        TextRowFixture fixture (c.stored);

        // There is no applyChanges here, so reports are counted as the text is typed.
        for (const auto& text : c.typed)
            typeInto (*fixture.row, text);

        EXPECT_EQ (fixture.listener.edits.size(), c.reports) << c.name;
    }
}

TEST (TextEditorUiElementTest, SuggestionsMakeAnEditableDropDown)
{
    // With the suggestions "1", "" and "2", each item id is the suggestion's position plus one. So
    // "2" has id 3, and the empty suggestion, though left out, still takes id 2.
    TextRowFixture fixture (Variant (std::int32_t { 2 }), { "1", "", "2" });
    auto* comboBox = dynamic_cast<juce::ComboBox*> (fixture.row->getComponent());
    ASSERT_NE (comboBox, nullptr);

    EXPECT_EQ (comboBox->getNumItems(), 2) << "an empty suggestion is left out";
    EXPECT_EQ (comboBox->getItemId (1), 3) << "but keeps its id";
    // The stored 2 matches the suggestion "2", so that item is selected.
    EXPECT_EQ (comboBox->getSelectedId(), 3) << "the suggestion of the stored value";
    EXPECT_TRUE (comboBox->isTextEditable());

    // A notifying write from outside the row: 7 matches no suggestion, so nothing is selected and
    // the box text shows the number.
    fixture.container.setProperty (id, Variant (std::int32_t { 7 }), true);
    EXPECT_EQ (comboBox->getSelectedId(), 0);
    EXPECT_EQ (comboBox->getText(), "7");

    // Typing a suggestion's text is reported as one edit, read as the stored int32 type.
    typeInto (*fixture.row, "1");
    ASSERT_EQ (fixture.listener.edits.size(), 1u);
    EXPECT_EQ (fixture.listener.edits[0].value.get<std::int32_t>(), 1);
}

TEST (TextEditorUiElementTest, OnlyEmptySuggestionsMakeATextField)
{
    // When every suggestion is empty there is nothing to list, so the row stays a plain text
    // editor.
    TextRowFixture fixture (Variant (std::int32_t { 2 }), { "", "" });
    EXPECT_NE (dynamic_cast<juce::TextEditor*> (fixture.row->getComponent()), nullptr);
}

TEST (TextEditorUiElementTest, ReadOnlyRepresentationMakesAReadOnlyField)
{
    PropertyContainer container;
    PropertyEditor editor ("Page", &container, PropertyEditor::embedded);
    // readOnly is set on the representation before the element is made from it.
    auto representation = textRow (id, "Value");
    representation->readOnly = true;

    const auto row = editor.createElement (representation);
    auto* textEditor = dynamic_cast<juce::TextEditor*> (row->getComponent());
    ASSERT_NE (textEditor, nullptr);
    EXPECT_TRUE (textEditor->isReadOnly());
}

TEST (TextEditorUiElementTest, LabelCarriesTheNameUnlessItIsEmpty)
{
    // There is no container: these rows are only checked for their labels.
    PropertyEditor editor ("Page", nullptr, PropertyEditor::embedded);

    const auto named = editor.createElement (textRow (id, "Gain"));
    ASSERT_NE (named->getLabel(), nullptr);
    // The label shows the name followed by a colon, and the label component is named after the
    // plain name.
    EXPECT_EQ (named->getLabel()->getText(), "Gain:");
    EXPECT_EQ (named->getLabel()->getName(), "Gain");

    // An empty name gives a row with no label at all.
    EXPECT_EQ (editor.createElement (textRow (id, ""))->getLabel(), nullptr);
}

TEST (TextEditorUiElementTest, WithoutContainerShowsNothingAndWritesNothing)
{
    PropertyEditor editor ("Page", nullptr, PropertyEditor::embedded);
    const auto row = editor.createElement (textRow (id, "Value"));
    // With no container the typed text has nowhere to go. applyChanges must still run, and the
    // field keeps showing what was typed.
    typeInto (*row, "5");

    editor.applyChanges();

    EXPECT_EQ (shownText (*row), "5");
}

TEST (TextEditorUiElementTest, TextStandsOutFromTheFieldInBothThemes)
{
    using test::LookArrival;

    // Three field kinds: an editable text field, a read-only field, and a drop-down made by two
    // suggestions.
    auto readOnly = textRow (id, "Read-only");
    readOnly->readOnly = true;
    const PropertyEditor::Representations rows { textRow (id, "Field"), readOnly, textRow (id, "Drop-down", { "1", "2" }) };

    for (const auto& theme : test::bothThemes())
    {
        // Every arrival in LookArrival is tried, so the colours must not depend on when the look
        // is applied.
        for (const auto arrival : { LookArrival::asDefault, LookArrival::onParentBefore, LookArrival::onParentAfter })
        {
            SCOPED_TRACE (std::string (theme.name) + " " + describe (arrival));
            const auto look = theme.make();
            PropertyContainer container;
            // The stored text gives every row something to draw for the contrast check.
            container.setProperty (id, Variant (std::string ("Brink")), false);
            PropertyEditor editor ("Page", &container, PropertyEditor::embedded);
            const test::ScopedLook styled (editor, *look, arrival, [&] { editor.setRepresentations (rows); });

            const auto image = test::render (editor);
            // The render is saved under the theme name and arrival number so it can be looked at
            // by hand.
            test::saveForViewing (image, juce::String ("TextFields-") + theme.name + "-" + juce::String (static_cast<int> (arrival)));

            for (const auto& row : editor.getElements())
            {
                SCOPED_TRACE (row->getLabel()->getText());
                const auto field = row->getComponent()->getBounds();
                const bool isDropDown = dynamic_cast<juce::ComboBox*> (row->getComponent()) != nullptr;
                // A point 60 pixels right of the field's centre is taken as its fill. It must
                // match the background colour the look gives that kind of component.
                const auto fill = image.getPixelAt (field.getCentreX() + 60, field.getCentreY());

                EXPECT_TRUE (test::isNear (fill, look->findColour (isDropDown ? int { juce::ComboBox::backgroundColourId }
                                                                              : int { juce::TextEditor::backgroundColourId })));
                // Within the field's left 80 pixels, inset by 3, the strongest contrast against
                // the fill must reach the readable level, so the text stands out from the field.
                EXPECT_GE (test::strongestContrast (image, field.withWidth (80).reduced (3), fill), test::readableContrast);
            }
        }
    }
}

} // namespace rimo::gui
