/*
 * Checks PropertyEditor, the page that turns property representations into rows. The tests cover
 * its pixel layout, its OK, Cancel and Apply buttons and keys, and how edits flow from rows to
 * listeners and into the container. They also cover the modal dialog built on it and how the dark
 * theme draws it. Edits stay pending in the page until applyChanges, OK, Apply or Return writes
 * them, and a container change refreshes the rows of that property. The dialog tests run the
 * message loop until the close callback reports its result.
 */
#include "gui/properties/PropertyEditor.h"

#include "framework/representations/ButtonRepresentation.h"
#include "framework/representations/HeaderRepresentation.h"
#include "framework/representations/MultipleChoiceRepresentation.h"
#include "framework/representations/TimeCodeRepresentation.h"
#include "gui/themes/ColourIds.h"
#include "gui/themes/DarkTheme.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/PropertyTestSupport.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cstdint>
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
    using Rect = juce::Rectangle<int>;

    // The three row shapes the layout cases mix: a labelled text row, a text row without a name,
    // and a header.
    enum class RowKind
    {
        named,
        unnamed,
        header
    };

    struct Row
    {
        RowKind kind = RowKind::named;
        int componentHeight = 0; ///< 0 leaves the component's own height
    };

    struct RowBounds
    {
        Rect component; ///< empty for a row without component
        Rect label; ///< empty for a row without label
    };

    struct LayoutCase
    {
        const char* name;
        // PropertyEditor::embedded or PropertyEditor::bare; only embedded adds the 48-pixel button
        // row to the height.
        int mode;
        std::vector<Row> rows;
        std::vector<RowBounds> expected;
        int expectedHeight;
    };

    // Ids are the row's position plus 1; header rows ignore the id, and named rows are called "Row
    // " plus the id.
    std::shared_ptr<BasePropertyRepresentation> representationFor (const Row& row, std::int32_t id)
    {
        switch (row.kind)
        {
            case RowKind::header: return std::make_shared<HeaderRepresentation> ("Section");
            case RowKind::unnamed: return textRow (id, "");
            case RowKind::named: break;
        }

        return textRow (id, "Row " + std::to_string (id));
    }

    Rect boundsOf (const juce::Component* component)
    {
        // A null component or label gives an empty rectangle, which matches the empty expected
        // bounds of rows that lack one.
        return component != nullptr ? component->getBounds() : Rect();
    }

    /** An embedded page over a container with a text property 1 of value 5. */
    struct PageFixture
    {
        // Property 1 starts at 5, so a row showing 7 after typing holds a pending edit until it is
        // applied.
        PageFixture() { container.setProperty (1, Variant (std::int32_t { 5 }), false); }

        BasePropertyUiElement& addRow() { return *editor.createElement (textRow (1, "Amount")); }

        PropertyContainer container;
        PropertyEditor editor { "Page", &container, PropertyEditor::embedded };
        RecordingPageListener listener;
    };
} // namespace

TEST (PropertyEditorTest, LaysOutRowsFromTheTop)
{
    // Rows start 16 pixels from the top with 8 pixels between them. Labels span x 16 to 240 and
    // components x 240 to 584 on the 600-pixel page. A row is as tall as its component but at
    // least 24: a 40-pixel component spans 16 to 56, so the next row starts at 64. Height is 16,
    // plus each row's height and 8, plus 48 for the embedded button row: 16 + 48 + 32 + 48 = 144
    // in the first case, and 16 + 32 + 32 = 80 for the bare page.
    const std::vector<LayoutCase> cases {
        { "a 40-pixel component makes a 48-pixel row pitch", PropertyEditor::embedded, { { RowKind::named, 40 }, { RowKind::named } }, { { { 240, 16, 344, 40 }, { 16, 16, 224, 40 } }, { { 240, 64, 344, 24 }, { 16, 64, 224, 24 } } }, 144 },
        { "a 10-pixel component still gets a 24-pixel row", PropertyEditor::embedded, { { RowKind::named, 10 }, { RowKind::named } }, { { { 240, 16, 344, 24 }, { 16, 16, 224, 24 } }, { { 240, 48, 344, 24 }, { 16, 48, 224, 24 } } }, 128 },
        { "a header row", PropertyEditor::embedded, { { RowKind::header }, { RowKind::named } }, { { {}, { 16, 16, 600, 32 } }, { { 240, 56, 344, 24 }, { 16, 56, 224, 24 } } }, 136 },
        { "a component without label docks at the right of the row before", PropertyEditor::embedded, { { RowKind::named }, { RowKind::unnamed } }, { { { 240, 16, 304, 24 }, { 16, 16, 224, 24 } }, { { 552, 16, 32, 24 }, {} } }, 96 },
        { "a component without label and without a row before sits right, taking no row", PropertyEditor::embedded, { { RowKind::header }, { RowKind::unnamed }, { RowKind::named } }, { { {}, { 16, 16, 600, 32 } }, { { 552, 56, 32, 24 }, {} }, { { 240, 56, 344, 24 }, { 16, 56, 224, 24 } } }, 136 },
        { "a bare page has no button row", PropertyEditor::bare, { { RowKind::named }, { RowKind::named } }, { { { 240, 16, 344, 24 }, { 16, 16, 224, 24 } }, { { 240, 48, 344, 24 }, { 16, 48, 224, 24 } } }, 80 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PropertyContainer container;
        PropertyEditor editor ("Page", &container, c.mode);
        PropertyEditor::Representations representations;

        for (std::size_t i = 0; i < c.rows.size(); ++i)
            representations.push_back (representationFor (c.rows[i], static_cast<std::int32_t> (i) + 1));

        editor.setRepresentations (representations);

        // Resizing after setRepresentations and before updateLayout makes the layout use the
        // height the case asks for; a height of 0 keeps the default.
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            if (auto* component = editor.getElements()[i]->getComponent(); component != nullptr && c.rows[i].componentHeight > 0)
                component->setSize (component->getWidth(), c.rows[i].componentHeight);

        editor.updateLayout();

        // A label-less text row is 32 wide at x 552 and shares the previous row, whose component
        // shrinks to 304 (552 - 8 - 240). After a header there is no row to share, so it sits at
        // 552 and the next named row still starts at 56.
        ASSERT_EQ (editor.getElements().size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_EQ (boundsOf (editor.getElements()[i]->getComponent()), c.expected[i].component) << "row " << i;
            EXPECT_EQ (boundsOf (editor.getElements()[i]->getLabel()), c.expected[i].label) << "row " << i;
        }

        EXPECT_EQ (editor.getWidth(), 600);
        EXPECT_EQ (editor.getHeight(), c.expectedHeight);
    }
}

TEST (PropertyEditorTest, OwnerSizesThePageOnceAutoSizeIsOff)
{
    PropertyEditor editor ("Page", nullptr, PropertyEditor::embedded);
    editor.setRepresentations ({ textRow (1, "Amount") });
    // With auto size off, the page keeps the size set next instead of computing its own, and the
    // layout stretches to it.
    editor.disableAutoSize();
    editor.setSize (800, 300);
    editor.updateLayout();

    EXPECT_EQ (editor.getBounds(), Rect (0, 0, 800, 300));
    // The width 544 is 800 - 240 - 16, keeping the same right margin as on a 600-pixel page.
    EXPECT_EQ (editor.getElements()[0]->getComponent()->getBounds(), Rect (240, 16, 544, 24));
    // Buttons are 96 by 28 at y 256 (300 - 16 - 28), starting at x 16 with 8 pixels between them.
    EXPECT_EQ (editor.getOkButton().getBounds(), Rect (16, 256, 96, 28));
    EXPECT_EQ (editor.getCancelButton().getBounds(), Rect (120, 256, 96, 28));
    EXPECT_EQ (editor.getApplyButton().getBounds(), Rect (224, 256, 96, 28));
}

TEST (PropertyEditorTest, ApplyShowsOnceAListenerExists)
{
    PageFixture page;
    // Without a listener nothing can receive an applied container, so only OK and Cancel show.
    EXPECT_TRUE (page.editor.getOkButton().isVisible());
    EXPECT_TRUE (page.editor.getCancelButton().isVisible());
    EXPECT_FALSE (page.editor.getApplyButton().isVisible());

    page.editor.addListener (&page.listener);
    EXPECT_TRUE (page.editor.getApplyButton().isVisible());
    page.editor.removeListener (&page.listener);
}

TEST (PropertyEditorTest, ButtonsApplyAndClose)
{
    struct Case
    {
        const char* name;
        int mode;
        int button;
        bool applied;
        bool visibleAfter;
    };
    // Indices into the buttons array built in the loop, in the order OK, Cancel, Apply.
    enum
    {
        ok,
        cancel,
        apply
    };
    const std::vector<Case> cases {
        { "OK applies, then an embedded page hides", PropertyEditor::embedded, ok, true, false },
        { "Cancel writes nothing and hides", PropertyEditor::embedded, cancel, false, false },
        { "Apply applies and stays", PropertyEditor::embedded, apply, true, true },
        { "a bare page applies on OK but never hides", PropertyEditor::bare, ok, true, true },
        { "a bare page ignores Cancel", PropertyEditor::bare, cancel, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PropertyContainer container;
        container.setProperty (1, Variant (std::int32_t { 5 }), false);
        PropertyEditor editor ("Page", &container, c.mode);
        RecordingPageListener listener;
        editor.addListener (&listener);
        // Made visible so the test can see whether the button hides it.
        editor.setVisible (true);
        auto& row = *editor.createElement (textRow (1, "Amount"));

        typeInto (row, "7");
        EXPECT_EQ (container.getProperty<std::int32_t> (1), 5) << "an edit alone writes nothing";

        juce::TextButton* buttons[] = { &editor.getOkButton(), &editor.getCancelButton(), &editor.getApplyButton() };
        // Calls the handler directly instead of clicking, so the result is synchronous and no
        // message loop is needed.
        editor.buttonClicked (buttons[c.button]);

        EXPECT_EQ (container.getProperty<std::int32_t> (1), c.applied ? 7 : 5);
        // The listener is told of the container only when the button applied.
        EXPECT_EQ (listener.appliedContainers, c.applied ? std::vector<PropertyContainer*> { &container } : std::vector<PropertyContainer*> {});
        EXPECT_EQ (editor.isVisible(), c.visibleAfter);
        editor.removeListener (&listener);
    }
}

TEST (PropertyEditorTest, ReturnAndEscapeWithoutModifiersCloseThePage)
{
    struct Case
    {
        const char* name;
        juce::KeyPress key;
        bool consumed;
        bool applied;
        bool visibleAfter;
    };
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const std::vector<Case> cases {
        { "Return applies and hides", juce::KeyPress (juce::KeyPress::returnKey), true, true, false },
        { "Escape hides without applying", juce::KeyPress (juce::KeyPress::escapeKey), true, false, false },
        { "Ctrl+Return", juce::KeyPress (juce::KeyPress::returnKey, ctrl, 0), false, false, true },
        { "Shift+Return", juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0), false, false, true },
        { "Alt+Escape", juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, 0), false, false, true },
        { "a letter", juce::KeyPress ('a'), false, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PageFixture page;
        page.editor.setVisible (true);
        auto& row = page.addRow();
        // A pending edit of 7 shows whether the key applied it.
        typeInto (row, "7");

        // Keys typed in a row reach the page through the row's key listener.
        EXPECT_EQ (page.editor.keyPressed (c.key, row.getComponent()), c.consumed);
        EXPECT_EQ (page.container.getProperty<std::int32_t> (1), c.applied ? 7 : 5);
        EXPECT_EQ (page.editor.isVisible(), c.visibleAfter);
    }
}

TEST (PropertyEditorTest, RowsReportEditsAtOnce)
{
    PageFixture page;
    page.editor.addListener (&page.listener);
    auto& row = page.addRow();

    // The page listener hears the edit while typing, without any apply.
    typeInto (row, "8");

    ASSERT_EQ (page.listener.edits.size(), 1u);
    EXPECT_EQ (page.listener.edits[0].propertyId, 1);
    EXPECT_EQ (page.listener.edits[0].value.get<std::int32_t>(), 8);
    page.editor.removeListener (&page.listener);
}

TEST (PropertyEditorTest, AContainerChangeRefreshesTheMatchingRows)
{
    PageFixture page;
    page.container.setProperty (2, Variant (std::int32_t { 1 }), false);
    auto& first = page.addRow();
    // Two rows of property 1 and one of property 2; first and other each get their own pending
    // edit.
    auto& second = *page.editor.createElement (textRow (1, "Amount again"));
    auto& other = *page.editor.createElement (textRow (2, "Other"));
    typeInto (first, "7");
    typeInto (other, "3");

    // Refreshes both rows of property 1, dropping first's pending 7, and leaves the row of
    // property 2 alone.
    page.container.setProperty (1, Variant (std::int32_t { 9 }), true);

    EXPECT_EQ (shownText (first), "9");
    EXPECT_EQ (shownText (second), "9");
    EXPECT_EQ (shownText (other), "3") << "rows of other properties keep their edits";
}

TEST (PropertyEditorTest, ApplyingRefreshesTheRowsFromWhatWasStored)
{
    PageFixture page;
    auto& row = page.addRow();
    // Text with trailing letters; the value stored from it is 12.
    typeInto (row, "12abc");

    // After writing, the rows are refreshed from the container, so the field no longer shows the
    // typed letters.
    page.editor.applyChanges();

    EXPECT_EQ (page.container.getProperty<std::int32_t> (1), 12);
    EXPECT_EQ (shownText (row), "12");
}

TEST (PropertyEditorTest, SkipsRepresentationsWithoutARowKind)
{
    // A representation whose kind is set freely, so kinds can be tried apart from the class that
    // usually carries them.
    struct OtherKind : BasePropertyRepresentation
    {
        OtherKind (std::int32_t kind)
            : BasePropertyRepresentation (1, "Other"),
              otherKind (kind)
        {}
        std::int32_t getType() const override { return otherKind; }
        std::int32_t otherKind;
    };

    PropertyContainer container;
    PropertyEditor editor ("Page", &container, PropertyEditor::embedded);
    const auto childrenBefore = editor.getNumChildComponents();

    // Kinds without a row, and kinds whose row needs another representation class.
    const std::vector<std::int32_t> kinds { -1, 6, 100, BasePropertyRepresentation::multipleChoiceKind,
                                            BasePropertyRepresentation::buttonKind, BasePropertyRepresentation::timeCodeKind };
    // Each rejected kind returns null without adding an element or a child component.
    for (const auto kind : kinds)
        EXPECT_EQ (editor.createElement (std::make_shared<OtherKind> (kind)), nullptr) << kind;

    // A null representation is rejected the same way.
    EXPECT_EQ (editor.createElement (nullptr), nullptr);
    EXPECT_TRUE (editor.getElements().empty());
    EXPECT_EQ (editor.getNumChildComponents(), childrenBefore);

    // Kind 1 is a plain text field whatever its class.
    EXPECT_NE (editor.createElement (std::make_shared<OtherKind> (BasePropertyRepresentation::plainTextKind)), nullptr);
}

TEST (PropertyEditorTest, ClearingRemovesEveryRowAndItsComponents)
{
    PageFixture page;
    const auto childrenBefore = page.editor.getNumChildComponents();
    page.editor.setRepresentations ({ textRow (1, "Amount"), std::make_shared<HeaderRepresentation> ("Section") });
    // The text row adds a label and a component, and the header only its label: three children.
    EXPECT_EQ (page.editor.getNumChildComponents(), childrenBefore + 3);

    page.editor.clearElements();

    EXPECT_TRUE (page.editor.getElements().empty());
    EXPECT_EQ (page.editor.getNumChildComponents(), childrenBefore);
    // With no rows left, the embedded page is 16 pixels of top margin plus the 48 of its button
    // row.
    EXPECT_EQ (page.editor.getHeight(), 16 + 48);
}

//==============================================================================
namespace
{
    /** An anchor window and the result a dialog closed with. */
    struct DialogFixture
    {
        // Property 1 starts at 5. The anchor goes on the desktop as a real window that can take
        // keyboard focus, so the tests can check the focus comes back to it.
        DialogFixture()
        {
            container.setProperty (1, Variant (std::int32_t { 5 }), false);
            anchor.setWantsKeyboardFocus (true);
            anchor.setBounds (100, 100, 200, 100);
            anchor.addToDesktop (0);
            anchor.setVisible (true);
        }

        // The returned SafePointer turns null once the dialog deletes itself, which is how the
        // tests observe that deletion.
        juce::Component::SafePointer<PropertyEditor> show (const PropertyEditor::Representations& representations)
        {
            return PropertyEditor::showDialog ("Settings", &container, &anchor, representations, &listener,
                                               [this] (int r) { result = r; });
        }

        bool waitForResult()
        {
            // The caller asserts on the return value, so a dialog that never reports a result
            // fails the test instead of hanging it.
            return test::runMessageLoopUntil ([this] { return result.has_value(); });
        }

        PropertyContainer container;
        RecordingPageListener listener;
        juce::Component anchor;
        std::optional<int> result;
    };
} // namespace

TEST (PropertyEditorTest, DialogWithoutRepresentationsShowsOneHeaderRow)
{
    PropertyContainer container;
    // No representations and no listener.
    const auto dialog = PropertyEditor::createDialog ("Settings", &container, {}, nullptr);

    ASSERT_EQ (dialog->getElements().size(), 1u);
    ASSERT_NE (dialog->getElements()[0]->getLabel(), nullptr);
    EXPECT_EQ (dialog->getElements()[0]->getLabel()->getText(), "No properties to edit... :(");
    EXPECT_EQ (dialog->getElements()[0]->getComponent(), nullptr);
    EXPECT_EQ (dialog->getName(), "Settings");
    // Hidden because no listener was given.
    EXPECT_FALSE (dialog->getApplyButton().isVisible());
}

TEST (PropertyEditorTest, DialogEndsWithTheResultOfHowItClosed)
{
    using Close = std::function<void (PropertyEditor&)>;
    const Close ok = [] (PropertyEditor& d) { d.buttonClicked (&d.getOkButton()); };
    // The key handlers are called with the dialog itself as the originating component.
    const Close escape = [] (PropertyEditor& d) { d.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), &d); };

    struct Case
    {
        const char* name;
        Close close;
        bool withRow;
        int result;
        int stored;
    };
    const std::vector<Case> cases {
        { "OK", ok, true, PropertyEditor::applied, 7 },
        { "Return", [] (PropertyEditor& d) { d.keyPressed (juce::KeyPress (juce::KeyPress::returnKey), &d); }, true, PropertyEditor::applied, 7 },
        { "Cancel", [] (PropertyEditor& d) { d.buttonClicked (&d.getCancelButton()); }, true, PropertyEditor::cancelled, 5 },
        { "Escape", escape, true, PropertyEditor::cancelled, 5 },
        { "the close button", [] (PropertyEditor& d) { d.userTriedToCloseWindow(); }, true, PropertyEditor::cancelled, 5 },
        { "Escape with nothing to edit", escape, false, PropertyEditor::cancelled, 5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DialogFixture fixture;
        // Without a row, the page holds only the placeholder header row, and getElements()[0] is
        // that header.
        const auto dialog = fixture.show (c.withRow ? PropertyEditor::Representations { textRow (1, "Amount") } : PropertyEditor::Representations {});

        ASSERT_NE (dialog.getComponent(), nullptr);
        EXPECT_TRUE (dialog->isOnDesktop());
        EXPECT_TRUE (dialog->isCurrentlyModal());
        EXPECT_TRUE (dialog->getApplyButton().isVisible()) << "a listener was given";
        const auto* peer = dialog->getPeer();
        ASSERT_NE (peer, nullptr);
        // A dialog is a real window: its peer's style flags include a title bar and a close
        // button.
        EXPECT_NE (peer->getStyleFlags() & juce::ComponentPeer::windowHasTitleBar, 0);
        EXPECT_NE (peer->getStyleFlags() & juce::ComponentPeer::windowHasCloseButton, 0);

        typeInto (*dialog->getElements()[0], "7");
        // Each case closes after a pending edit of 7, so a stored 7 means the close applied and a
        // stored 5 means it did not.
        c.close (*dialog);

        ASSERT_TRUE (fixture.waitForResult());
        EXPECT_EQ (*fixture.result, c.result);
        EXPECT_EQ (fixture.container.getProperty<std::int32_t> (1), c.stored);
        EXPECT_EQ (dialog.getComponent(), nullptr) << "the dialog deletes itself";
        EXPECT_TRUE (fixture.anchor.hasKeyboardFocus (false)) << "the anchor gets the focus back";
    }
}

TEST (PropertyEditorTest, DeletingAnOpenDialogEndsIt)
{
    DialogFixture fixture;
    auto dialog = fixture.show ({});
    ASSERT_NE (dialog.getComponent(), nullptr);

    // Deletes the dialog from outside, which must still end it with a result.
    dialog.deleteAndZero();

    ASSERT_TRUE (fixture.waitForResult());
    EXPECT_EQ (*fixture.result, PropertyEditor::dismissedByDeletion);
}

//==============================================================================
namespace
{
    /** A page with a row of every kind, drawn by the dark theme. */
    struct RenderedPage
    {
        RenderedPage()
        {
            // Makes the theme the default look and feel, so every component the page draws uses
            // it.
            juce::LookAndFeel::setDefaultLookAndFeel (&theme);
            // Values for ids 1 to 6, one for each edited row below.
            container.setProperty (1, Variant (-0.3), false);
            container.setProperty (2, Variant (std::int32_t { 2 }), false);
            container.setProperty (3, Variant (std::string ("Brink")), false);
            container.setProperty (4, Variant (true), false);
            container.setProperty (5, Variant (std::int64_t { 175752000 }), false);
            container.setProperty (6, Variant (juce::String ("Main")), false);

            auto product = textRow (3, "Product");
            // Gives the page a read-only field to draw next to the editable ones.
            product->readOnly = true;
            using Choices = std::vector<std::pair<std::string, bool>>;

            editor.addListener (&listener);
            // Rows in order: 0 header, 1 to 4 fields, 5 header, 6 time code, 7 Name, 8 the unnamed
            // icon button, 9 the named button. The rendering test reads rows by these indices.
            editor.setRepresentations ({
                std::make_shared<HeaderRepresentation> ("Limiter"),
                textRow (1, "Ceiling (dB)"),
                textRow (2, "Oversampling", { "1", "2", "4" }),
                product,
                std::make_shared<MultipleChoiceRepresentation<bool>> (4, "Auto release", Choices { { "Off", false }, { "On", true } }),
                std::make_shared<HeaderRepresentation> ("Display"),
                std::make_shared<TimeCodeRepresentation> (5, "Start", 48000.0),
                textRow (6, "Name"),
                button ("", ""),
                button ("Presets", "Reset"),
            });
        }

        /** A button row with a magnifier icon. */
        static std::shared_ptr<ButtonRepresentation> button (std::string name, std::string text)
        {
            const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\">"
                                    "<circle cx=\"6.5\" cy=\"6.5\" r=\"4.5\" fill=\"none\" stroke=\"#000\" stroke-width=\"2\"/>"
                                    "<path d=\"M10 10l5 5\" stroke=\"#000\" stroke-width=\"2.5\"/></svg>";
            // An id of -1 and an empty action.
            auto representation = std::make_shared<ButtonRepresentation> (-1, std::move (name), std::move (text), [] {});
            representation->iconData.assign (svg.begin(), svg.end());
            return representation;
        }

        ~RenderedPage()
        {
            editor.removeListener (&listener);
            // Reset before the theme member is destroyed, so the default look and feel never
            // points at a destroyed theme.
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        }

        juce::Rectangle<int> rowBounds (std::size_t row, bool component) const
        {
            const auto& element = editor.getElements()[row];
            return boundsOf (component ? element->getComponent() : element->getLabel());
        }

        // Declared first, so it is built before and destroyed after the theme and the page.
        test::ScopedTypefaceFolder typefaces;
        DarkTheme theme { localization::Language::English };
        PropertyContainer container;
        // Modal mode; with the listener added below, the page draws OK, Cancel and Apply.
        PropertyEditor editor { "Settings", &container, PropertyEditor::modal };
        RecordingPageListener listener;
    };

    int countPixels (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test)
    {
        // Counts the pixels in the half-open area that pass the test; an empty area counts 0.
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += test (image.getPixelAt (x, y)) ? 1 : 0;

        return count;
    }
} // namespace

TEST (PropertyEditorTest, RendersEveryKindOfRowThroughTheTheme)
{
    RenderedPage page;
    const auto image = test::render (page.editor);
    test::saveForViewing (image, "PropertyEditor");

    const auto background = juce::Colour (0xff454954);
    // The corner pixel (8, 8) must be the background colour darkened to 75% brightness.
    EXPECT_TRUE (test::isNear (image.getPixelAt (8, 8), background.withMultipliedBrightness (0.75f)));

    // Header titles contrast fully with the background: white on the dark theme.
    const auto header = page.rowBounds (0, false);
    EXPECT_GT (countPixels (image, header, [] (juce::Colour c) { return c.getBrightness() > 0.95f; }), 20);

    // Text fields, drop-downs and the read-only field are filled with their own colour
    // right of their text.
    for (const std::size_t row : { 1u, 2u, 3u, 4u, 6u, 7u })
    {
        const auto field = page.rowBounds (row, true);
        // Rows 2 and 4 are drop-downs: the text row with fixed choices and the bool choice.
        const bool isDropDown = row == 2 || row == 4;
        const auto fill = page.theme.findColour (isDropDown ? int { juce::ComboBox::backgroundColourId } : int { juce::TextEditor::backgroundColourId });
        // Sampled 60 pixels right of the centre, where only the fill should show.
        EXPECT_TRUE (test::isNear (image.getPixelAt (field.getCentreX() + 60, field.getCentreY()), fill)) << "row " << row;
        EXPECT_GT (countPixels (image, page.rowBounds (row, false), [] (juce::Colour c) { return c.getBrightness() > 0.95f; }), 20) << "label " << row;
    }

    // The icon button without label shares the end of the row before; its icon and
    // the text button's label are drawn.
    EXPECT_EQ (page.rowBounds (7, true), juce::Rectangle<int> (240, 256, 304, 24));
    // Row 8 docks at the end of row 7, like the label-less row in LaysOutRowsFromTheTop.
    EXPECT_EQ (page.rowBounds (8, true), juce::Rectangle<int> (552, 256, 32, 24));
    // Dark pixels inside the button, inset by 6, count as the drawn icon.
    EXPECT_GT (countPixels (image, page.rowBounds (8, true).reduced (6), [] (juce::Colour c) { return c.getBrightness() < 0.3f; }), 10);
    EXPECT_GT (countPixels (image, page.rowBounds (9, false), [] (juce::Colour c) { return c.getBrightness() > 0.95f; }), 20);

    // Each dialog button is sampled 4 pixels in from its left edge and must not be close to the
    // background at half brightness.
    for (auto* button : { &page.editor.getOkButton(), &page.editor.getCancelButton(), &page.editor.getApplyButton() })
        EXPECT_FALSE (test::isNear (image.getPixelAt (button->getX() + 4, button->getBounds().getCentreY()),
                                    background.withMultipliedBrightness (0.5f), 12))
            << button->getButtonText();
}

} // namespace rimo::gui
