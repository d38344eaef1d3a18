#include "gui/editorbase/PresetFileDialog.h"

#include "tests/gui/GuiTestSupport.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ScopedTestFolder.h"

#include <gtest/gtest.h>

#include <string>

using rimo::gui::PresetFileDialog;

namespace
{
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
        juce::LookAndFeel::setDefaultLookAndFeel (look.get());
        juce::Component editor;
        editor.setSize (680, 424);

        {
            PresetFileDialog dialog ("Please select the preset file you want to import...", presets.folder.get(),
                                     juce::FileBrowserComponent::openMode, editor);
            dialog.setSize (600, 500);
            auto& list = fileListOf (dialog);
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

    for (const auto& [hostScale, desktopScale] : { std::pair { 1.0f, 1.0f }, std::pair { 2.0f, 1.0f }, std::pair { 2.0f, 1.25f } })
    {
        SCOPED_TRACE (std::to_string (hostScale) + " on a desktop at " + std::to_string (desktopScale));
        juce::Desktop::getInstance().setGlobalScaleFactor (desktopScale);
        host.setTransform (juce::AffineTransform::scale (hostScale));

        const PresetFileDialog dialog ("Title", presets.folder.get(), juce::FileBrowserComponent::openMode, editor);

        EXPECT_FLOAT_EQ (dialog.getDesktopScaleFactor(), hostScale * desktopScale);
    }

    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
}
