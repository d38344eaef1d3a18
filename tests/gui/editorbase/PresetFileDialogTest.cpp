#include "gui/editorbase/PresetFileDialog.h"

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
} // namespace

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
