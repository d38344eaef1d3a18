#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace rimo::gui
{

/** The filter and the browser of a PresetFileDialog, made before the framework's
    dialog box, which takes the browser when it is built. */
struct PresetFileBrowser
{
    PresetFileBrowser (int browserFlags, const juce::File& folder);

    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
};

/** The toolkit's own chooser of a preset file ("*.xml"), for desktops without a
    native file dialog: the framework's file chooser box, drawn by the theme, at
    the scale of the editor it is shown over (the framework's own opens at the
    desktop's scale, which leaves it small over an editor the host scales up).

    Message thread only; construction allocates, reads the folder on the
    browser's own thread and puts the window on the desktop, hidden. */
class PresetFileDialog : private PresetFileBrowser, public juce::FileChooserDialogBox
{
public:
    /** Receives the chosen file when the dialog closes; juce::File() when it was
        cancelled. The dialog may be deleted inside. */
    using CloseHandler = std::function<void (const juce::File& chosen)>;

    /** A dialog titled title in folder; browserFlags as juce::FileBrowserComponent
        takes them (open or save, warn before overwriting). Its scale is taken from
        editor now, as the framework's alerts take theirs. */
    PresetFileDialog (const juce::String& title, const juce::File& folder, int browserFlags, juce::Component& editor);
    ~PresetFileDialog() override;

    /** Shows the dialog modally, without a modal loop, centred over the editor;
        onClose hears how it ended. */
    void launchAsync (CloseHandler onClose);

    /** The editor's scale times the desktop's. */
    float getDesktopScaleFactor() const override;

    /** The browser the dialog shows. */
    juce::FileBrowserComponent& getBrowser() noexcept { return browser; }

private:
    juce::Component::SafePointer<juce::Component> editor;
    float editorScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE (PresetFileDialog)
};

} // namespace rimo::gui
