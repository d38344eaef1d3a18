#include "gui/editorbase/PresetFileDialog.h"

#include "gui/editorbase/FocusReturn.h"
#include "gui/editorbase/WindowOpener.h"

#include <utility>

namespace rimo::gui
{
namespace
{
    // The framework keeps the field private; it is the browser's only direct
    // child that is a text editor.
    juce::TextEditor* findFileNameField (juce::FileBrowserComponent& browser)
    {
        for (auto* child : browser.getChildren())
            if (auto* field = dynamic_cast<juce::TextEditor*> (child))
                return field;

        return nullptr;
    }
} // namespace

PresetFileBrowser::PresetFileBrowser (int browserFlags, const juce::File& folder)
    : filter ("*.xml", {}, juce::translate ("Preset files")),
      browser (browserFlags | juce::FileBrowserComponent::canSelectFiles, folder, &filter, nullptr)
{
}

PresetFileDialog::PresetFileDialog (const juce::String& title, const juce::File& folder, int browserFlags, juce::Component& editorToFollow)
    : PresetFileBrowser (browserFlags, folder),
      juce::FileChooserDialogBox (title, {}, browser, (browserFlags & juce::FileBrowserComponent::warnAboutOverwriting) != 0,
                                  browser.findColour (juce::AlertWindow::backgroundColourId), nullptr),
      editorScale (juce::Component::getApproximateScaleFactorForComponent (&editorToFollow)),
      fileNameField (findFileNameField (browser))
{
    // The field takes Escape for itself, so the Cancel button's shortcut never
    // hears it there.
    if (fileNameField != nullptr)
        fileNameField->onEscapeKey = [this] { exitModalState (0); };
}

PresetFileDialog::~PresetFileDialog()
{
    exitModalState (0);
}

juce::Component::SafePointer<PresetFileDialog> PresetFileDialog::show (const juce::String& title, const juce::File& folder,
                                                                       int browserFlags, juce::Component& editor, CloseHandler onClose)
{
    auto* dialog = new PresetFileDialog (title, folder, browserFlags, editor);
    dialog->centreWithDefaultSize (&editor);
    WindowOpener::note (*dialog, &editor);
    FocusReturn::watch (*dialog, &editor);

    // The framework's box leaves its modal state on OK but stays on screen: the
    // callback hides it, and the modal manager deletes it once that has returned.
    dialog->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [safeDialog = juce::Component::SafePointer<PresetFileDialog> (dialog), onClose = std::move (onClose)] (int result) {
                                     onClose (safeDialog != nullptr ? safeDialog->endWith (result) : juce::File());
                                 }),
                             true);
    return dialog;
}

juce::File PresetFileDialog::endWith (int result)
{
    const auto chosen = result != 0 ? browser.getSelectedFile (0) : juce::File();
    setVisible (false);
    return chosen;
}

void PresetFileDialog::focusGained (FocusChangeType)
{
    if (browser.isSaveMode() && fileNameField != nullptr)
        fileNameField->grabKeyboardFocus();
}

float PresetFileDialog::getDesktopScaleFactor() const
{
    return editorScale * juce::Desktop::getInstance().getGlobalScaleFactor();
}

} // namespace rimo::gui
