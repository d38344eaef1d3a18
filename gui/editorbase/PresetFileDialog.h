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
    /** Receives the chosen file when the dialog ends; juce::File() when it was
        cancelled. */
    using CloseHandler = std::function<void (const juce::File& chosen)>;

    /** A dialog titled title in folder; browserFlags as juce::FileBrowserComponent
        takes them (open or save, warn before overwriting). Its scale is taken from
        editor now, as the framework's alerts take theirs. */
    PresetFileDialog (const juce::String& title, const juce::File& folder, int browserFlags, juce::Component& editor);
    ~PresetFileDialog() override;

    /** Shows a new dialog, made as the constructor makes it, modally without a
        modal loop, centred over editor. It ends with the file the user chose (Save
        or Open, Return, a double-click, after the overwrite question) or with none
        (Cancel, Escape, the name field included): it hides, the keyboard focus
        goes back as FocusReturn gives it (to what had it when the dialog opened,
        else to editor), onClose hears the file once,
        and the dialog deletes itself. An owner may delete the open dialog through
        the returned pointer; onClose then hears juce::File() later, so whatever it
        touches must be guarded. Allocates. */
    static juce::Component::SafePointer<PresetFileDialog> show (const juce::String& title, const juce::File& folder,
                                                                int browserFlags, juce::Component& editor, CloseHandler onClose);

    /** A save dialog hands the focus it gets (when it opens, say) to its name
        field, so that a name can be typed at once. */
    void focusGained (FocusChangeType cause) override;

    /** The editor's scale times the desktop's. */
    float getDesktopScaleFactor() const override;

    /** The browser the dialog shows. */
    juce::FileBrowserComponent& getBrowser() noexcept { return browser; }

    /** The browser's file name field; null should the framework's browser have
        none. */
    juce::TextEditor* getFileNameField() noexcept { return fileNameField; }

private:
    /** Hides the dialog and returns the file result stands for. */
    juce::File endWith (int result);

    float editorScale = 1.0f;
    juce::TextEditor* fileNameField = nullptr;

    JUCE_DECLARE_NON_COPYABLE (PresetFileDialog)
};

} // namespace rimo::gui
