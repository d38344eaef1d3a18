/*
 * Tests PresetFileDialog over a scoped folder holding three presets. It covers the text contrast
 * of normal and selected list rows in both themes, the desktop scale following the editor, every
 * way of ending a shown dialog handing on exactly one file (or none) while deleting the dialog and
 * returning the focus, and a save dialog starting with the focus in its name field. The helpers
 * find the list, a button by its text and the name field, and throw when one is missing so the
 * test fails instead of dereferencing null. The message loop is pumped until the directory has
 * loaded and buttons are enabled, because both happen through messages.
 */
#include "gui/editorbase/PresetFileDialog.h"

#include "tests/gui/GuiTestSupport.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ScopedTestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using rimo::gui::PresetFileDialog;

namespace
{
// selectRowOf uses a name's position in this array as its row, so the names are kept in the order
// the list shows them.
const char* const presetNames[] = { "Gentle.xml", "Loud Master.xml", "Wide Bus.xml" };

/** A folder holding the three presets, as a user preset folder would. */
struct PresetFolder
{
    PresetFolder()
    {
        for (const auto* name : presetNames)
            folder.write (name);
    }

    rimo::test::ScopedTestFolder folder;
};

juce::ListBox& fileListOf (PresetFileDialog& dialog)
{
    // The display component is a ListBox only when the browser shows a list; anything else throws.
    auto* list = dynamic_cast<juce::ListBox*> (dialog.getBrowser().getDisplayComponent());

    if (list == nullptr)
        throw std::runtime_error ("the browser shows no list");

    return *list;
}

/** The part of row of list, in the dialog's coordinates, where its name is drawn:
    right of the icon, left of the size and date columns. */
juce::Rectangle<int> nameArea (PresetFileDialog& dialog, juce::ListBox& list, int row)
{
    const auto bounds = dialog.getLocalArea (&list, list.getRowPosition (row, true));
    // The name column starts 32 pixels in, past the icon, and ends at 70% of the row's width; for
    // a 560 pixel row it covers 32 to 392.
    return bounds.withTrimmedLeft (32).withWidth (juce::roundToInt (static_cast<float> (bounds.getWidth()) * 0.7f) - 32);
}
} // namespace

TEST (PresetFileDialogTest, NamesReadOnNormalAndSelectedRowsInBothThemes)
{
    const PresetFolder presets;

    for (const auto& theme : rimo::test::bothThemes())
    {
        SCOPED_TRACE (theme.name);
        const auto look = theme.make();
        // Set as the default so the dialog and its browser pick it up when they are built; the
        // default is reset only after the dialog's scope has closed.
        juce::LookAndFeel::setDefaultLookAndFeel (look.get());
        juce::Component editor;
        editor.setSize (680, 424);

        {
            PresetFileDialog dialog ("Please select the preset file you want to import...", presets.folder.get(),
                                     juce::FileBrowserComponent::openMode, editor);
            dialog.setSize (600, 500);
            auto& list = fileListOf (dialog);
            // Waits until the loader has all three files before a row is selected.
            ASSERT_TRUE (rimo::test::runMessageLoopUntil ([&list] { return list.getModel()->getNumRows() == 3; }));
            // The list learns of the loaded rows through a message; the row count is
            // the loader's.
            list.updateContent();
            list.selectRow (1);
            ASSERT_EQ (list.getSelectedRow(), 1);

            const auto image = rimo::test::render (dialog);
            rimo::test::saveForViewing (image, juce::String ("PresetFileDialog-") + theme.name);

            for (const auto row : { 0, 1 })
            {
                SCOPED_TRACE (row == 1 ? "selected row" : "normal row");
                const auto area = nameArea (dialog, list, row);
                // Names are short: the right end of their column is the row's own fill.
                const auto fill = image.getPixelAt (area.getRight() - 4, area.getCentreY());
                // Searches the left half of the name column, where the name's ink lies, for the
                // pixel that contrasts most with the fill.
                const auto text = rimo::test::mostContrastingPixel (image, area.withWidth (area.getWidth() / 2), fill);

                EXPECT_GE (rimo::test::contrastRatio (text, fill), rimo::test::readableTextContrastRatio)
                    << "0x" << text.toDisplayString (true) << " on 0x" << fill.toDisplayString (true);
            }
        }

        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }
}

TEST (PresetFileDialogTest, FollowsTheScaleOfTheEditorItIsShownOver)
{
    const PresetFolder presets;
    // The host's window: its desktop scale counts as the framework's alerts count it.
    juce::Component host;
    juce::Component editor;
    host.setSize (680, 424);
    host.addAndMakeVisible (editor);
    host.addToDesktop (0);

    // The expected scale is the product of the two: 1, 2 and 2.5.
    for (const auto& [hostScale, desktopScale] : { std::pair { 1.0f, 1.0f }, std::pair { 2.0f, 1.0f }, std::pair { 2.0f, 1.25f } })
    {
        SCOPED_TRACE (std::to_string (hostScale) + " on a desktop at " + std::to_string (desktopScale));
        juce::Desktop::getInstance().setGlobalScaleFactor (desktopScale);
        host.setTransform (juce::AffineTransform::scale (hostScale));

        const PresetFileDialog dialog ("Title", presets.folder.get(), juce::FileBrowserComponent::openMode, editor);

        EXPECT_FLOAT_EQ (dialog.getDesktopScaleFactor(), hostScale * desktopScale);
    }

    // Restores the global scale so that later tests start at 1.
    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
}

namespace
{
/** The button of dialog showing text. */
juce::Button& buttonOf (PresetFileDialog& dialog, const juce::String& text)
{
    for (auto* child : dialog.getContentComponent()->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return *button;

    throw std::runtime_error ("the dialog shows no button " + text.toStdString());
}

void press (juce::Button& button)
{
    rimo::test::click (button, button.getLocalBounds().getCentre().toFloat());
}

juce::TextEditor& fileNameFieldOf (PresetFileDialog& dialog)
{
    if (auto* field = dialog.getFileNameField())
        return *field;

    throw std::runtime_error ("the browser shows no file name field");
}

/** Types name into the dialog's file name field and waits until the dialog's
    button takes it. */
void typeName (PresetFileDialog& dialog, const juce::String& name, const juce::String& button)
{
    fileNameFieldOf (dialog).setText (name, true);
    ASSERT_TRUE (rimo::test::runMessageLoopUntil ([&] { return buttonOf (dialog, button).isEnabled(); }));
}

/** Selects the row of dialog's list that shows name. */
void selectRowOf (PresetFileDialog& dialog, const juce::String& name)
{
    // A name that is not in presetNames gives row 3, past the list, and the check on the selected
    // file below then fails.
    const auto row = std::find_if (std::begin (presetNames), std::end (presetNames), [&name] (const char* n) { return name == n; });
    fileListOf (dialog).selectRow (static_cast<int> (row - std::begin (presetNames)));
    // Confirms that the row index really shows that file, and so that the list is ordered like the
    // array.
    ASSERT_EQ (dialog.getBrowser().getSelectedFile (0).getFileName(), name);
}

bool presetFileDialogOnTheDesktop()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (dynamic_cast<PresetFileDialog*> (desktop.getComponent (i)) != nullptr)
            return true;

    return false;
}

/** Whether every message posted so far has been handled; posts one and pumps until
    it arrives. */
bool deliverPostedMessages()
{
    bool delivered = false;
    // Messages are handled in the order they were posted, so once this one has run, every message
    // posted before it has been handled too.
    juce::MessageManager::callAsync ([&delivered] { delivered = true; });
    return rimo::test::runMessageLoopUntil ([&delivered] { return delivered; });
}

/** A way to end a dialog of the given flags, and the preset file it hands on
    (nullptr: none). */
struct EndCase
{
    const char* name;
    int browserFlags;
    std::function<void (PresetFileDialog&)> end;
    const char* handedOn;
};

// The overwrite warning makes saving over the existing Gentle.xml ask first.
constexpr int saveFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting;
constexpr int openFlags = juce::FileBrowserComponent::openMode;
} // namespace

TEST (PresetFileDialogTest, EveryWayToEndItHidesAndDeletesItAndHandsOnTheFileOnce)
{
    const EndCase cases[] = {
        { "save by Return", saveFlags, [] (PresetFileDialog& d) {
             // The file handed on is "My Loud" exactly; no extension is added to a typed name.
             typeName (d, "My Loud", "Save");
             fileNameFieldOf (d).keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
         },
          "My Loud" },
        { "save by the button", saveFlags, [] (PresetFileDialog& d) {
             typeName (d, "My Loud", "Save");
             press (buttonOf (d, "Save"));
         },
          "My Loud" },
        { "save after Overwrite", saveFlags, [] (PresetFileDialog& d) {
             typeName (d, "Gentle.xml", "Save");
             press (buttonOf (d, "Save"));
             // Modal component 0 is the topmost modal one, the question shown over the dialog.
             auto* question = dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
             ASSERT_NE (question, nullptr) << "the overwrite question";
             question->triggerButtonClick ("Overwrite");
         },
          "Gentle.xml" },
        { "open by a double-click", openFlags, [] (PresetFileDialog& d) {
             auto& list = fileListOf (d);
             auto* row = list.getComponentForRowNumber (1);
             ASSERT_NE (row, nullptr);
             rimo::test::click (*row, row->getLocalBounds().getCentre().toFloat(), 2);
         },
          "Loud Master.xml" },
        { "open by Return", openFlags, [] (PresetFileDialog& d) {
             selectRowOf (d, "Loud Master.xml");
             fileListOf (d).keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
         },
          "Loud Master.xml" },
        { "open by the button", openFlags, [] (PresetFileDialog& d) {
             selectRowOf (d, "Loud Master.xml");
             press (buttonOf (d, "Open"));
         },
          "Loud Master.xml" },
        { "Cancel", openFlags, [] (PresetFileDialog& d) {
             selectRowOf (d, "Loud Master.xml");
             press (buttonOf (d, "Cancel"));
         },
          nullptr },
        { "Escape in the name field", saveFlags, [] (PresetFileDialog& d) {
             typeName (d, "My Loud", "Save");
             fileNameFieldOf (d).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
         },
          nullptr },
    };

    const PresetFolder presets;
    juce::Component editor;
    // The editor must be able to take the focus, or the focus-return check at the end could never
    // pass.
    editor.setWantsKeyboardFocus (true);
    editor.setBounds (100, 100, 680, 424);
    editor.addToDesktop (0);
    editor.setVisible (true);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<juce::File> handedOn;
        // The returned pointer reads null once the dialog has been deleted, which the checks below
        // rely on.
        const auto dialog = PresetFileDialog::show ("Title", presets.folder.get(), c.browserFlags, editor,
                                                    [&handedOn] (const juce::File& chosen) { handedOn.push_back (chosen); });
        ASSERT_NE (dialog.getComponent(), nullptr);
        EXPECT_TRUE (dialog->isShowing());
        EXPECT_TRUE (dialog->isCurrentlyModal());
        auto& list = fileListOf (*dialog);
        ASSERT_TRUE (rimo::test::runMessageLoopUntil ([&list] { return list.getModel()->getNumRows() == 3; }));
        // Tells the list about the loaded rows, as in the contrast test, so row components exist
        // for the double-click case.
        list.updateContent();

        c.end (*dialog);

        // Waits for the callback, then handles everything posted after it, so that a deletion or a
        // second callback would already have happened.
        ASSERT_TRUE (rimo::test::runMessageLoopUntil ([&handedOn] { return ! handedOn.empty(); }));
        ASSERT_TRUE (deliverPostedMessages());
        const auto expected = c.handedOn != nullptr ? presets.folder.get().getChildFile (c.handedOn) : juce::File();
        // Exactly one call: Cancel and Escape hand on a default juce::File rather than making no
        // call.
        EXPECT_EQ (handedOn, std::vector<juce::File> { expected }) << "handed on once";
        EXPECT_EQ (dialog.getComponent(), nullptr) << "the dialog deletes itself";
        EXPECT_FALSE (presetFileDialogOnTheDesktop());
        EXPECT_TRUE (editor.hasKeyboardFocus (false)) << "the editor gets the focus back";
    }
}

TEST (PresetFileDialogTest, ASaveDialogOpensWithTheFocusInItsNameField)
{
    const PresetFolder presets;
    juce::Component editor;
    editor.setBounds (100, 100, 680, 424);
    editor.addToDesktop (0);
    editor.setVisible (true);

    const auto dialog = PresetFileDialog::show ("Title", presets.folder.get(), saveFlags, editor, [] (const juce::File&) {});
    ASSERT_NE (dialog.getComponent(), nullptr);
    ASSERT_TRUE (deliverPostedMessages());

    EXPECT_TRUE (fileNameFieldOf (*dialog).hasKeyboardFocus (false));
    // The key goes in through the dialog's window, not straight to the field, so it tests where a
    // typed key lands.
    dialog->getPeer()->handleKeyPress (juce::KeyPress ('M', {}, 'M'));
    EXPECT_EQ (fileNameFieldOf (*dialog).getText(), "M") << "a key typed into the window lands in the field";
    // Nothing ended this dialog, so it is still up, and the test deletes it itself.
    delete dialog.getComponent();
}
