#include "gui/editorbase/PresetFileDialog.h"

#include <utility>

namespace rimo::gui
{
PresetFileBrowser::PresetFileBrowser (int browserFlags, const juce::File& folder)
    : filter ("*.xml", {}, juce::translate ("Preset files")),
      browser (browserFlags | juce::FileBrowserComponent::canSelectFiles, folder, &filter, nullptr)
{
}

PresetFileDialog::PresetFileDialog (const juce::String& title, const juce::File& folder, int browserFlags, juce::Component& editorToFollow)
    : PresetFileBrowser (browserFlags, folder),
      juce::FileChooserDialogBox (title, {}, browser, (browserFlags & juce::FileBrowserComponent::warnAboutOverwriting) != 0,
                                  browser.findColour (juce::AlertWindow::backgroundColourId), nullptr),
      editor (&editorToFollow),
      editorScale (juce::Component::getApproximateScaleFactorForComponent (&editorToFollow))
{
}

PresetFileDialog::~PresetFileDialog()
{
    exitModalState (0);
}

void PresetFileDialog::launchAsync (CloseHandler onClose)
{
    centreWithDefaultSize (editor.getComponent());

    enterModalState (true,
                     juce::ModalCallbackFunction::create (
                         [dialog = juce::Component::SafePointer<PresetFileDialog> (this), onClose = std::move (onClose)] (int result) {
                             const auto chosen = dialog != nullptr && result != 0 ? dialog->browser.getSelectedFile (0) : juce::File();
                             onClose (chosen);
                         }),
                     false);
}

float PresetFileDialog::getDesktopScaleFactor() const
{
    return editorScale * juce::Desktop::getInstance().getGlobalScaleFactor();
}

} // namespace rimo::gui
