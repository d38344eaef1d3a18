#pragma once

#include "framework/processor/BaseAudioProcessor.h"
#include "framework/values/Localization.h"
#include "framework/values/PropertyContainer.h"
#include "gui/editorbase/ClickFocusGuard.h"
#include "gui/editorbase/PendingChanges.h"
#include "gui/editorbase/PresetFileDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace rimo
{
class BasePropertyRepresentation;
class ProcessorSettingsManager;
} // namespace rimo

namespace rimo::gui
{
class PropertyEditor;
} // namespace rimo::gui

namespace rimo::audio
{

/** The base of every processor editor: a component that is also the container of
    the editor's own UI properties (size, tooltips, UI language, UI scale), a
    listener of the processor it edits and the receiver of that processor's
    notifications on the message thread. It offers the preferences page, the
    preset menu with preset files and the clipboard, the resize corner and the
    host's control queries.

    Processor notifications may come from any thread (automation on the audio
    thread, state loads on the host's set-up thread); they only mark what changed,
    and the editor refreshes on the message thread: at once when the notification
    came from there, otherwise at its next poll, every refreshIntervalMs. However
    many changes come meanwhile, one refresh takes them all, and the audio thread
    never allocates, locks or posts for the editor. Everything else runs on the
    message thread. */
class ProcessorUI : public juce::Component,
                    public PropertyContainer,
                    public BaseAudioProcessor::Listener
{
public:
    /** UI property ids: int width and height in pixels, bool tooltips, the UI
        language, int UI scale in percent. Ids from firstProcessorPropertyId on
        are the processor's settings, forwarded to it. */
    static constexpr std::int32_t widthPropertyId = 4096;
    static constexpr std::int32_t heightPropertyId = 4097;
    static constexpr std::int32_t enableTooltipsPropertyId = 4098;
    static constexpr std::int32_t languagePropertyId = 4099;
    static constexpr std::int32_t uiScalingPropertyId = 4100;
    static constexpr std::int32_t firstProcessorPropertyId = 8192;

    /** The UI scale in percent that a restored or chosen value must lie within,
        and the one used otherwise. */
    static constexpr int minimumUiScalingPercent = 50;
    static constexpr int maximumUiScalingPercent = 200;
    static constexpr int defaultUiScalingPercent = 100;

    /** The height of the header strip the preferences page leaves free. */
    static constexpr int headerHeight = 40;

    /** Preset menu item ids: the four commands, and the first preset (the Reset
        entry, list index 0); a preset's id is firstPresetItemId + its index. */
    static constexpr int savePresetFileItemId = 8208;
    static constexpr int loadPresetFileItemId = 8209;
    static constexpr int copyToClipboardItemId = 8210;
    static constexpr int pasteFromClipboardItemId = 8211;
    static constexpr int firstPresetItemId = 8448;

    /** How often the editor looks for changes that other threads marked. */
    static constexpr int refreshIntervalMs = 20;

    /** Restores the editor's first size on a double-click of the resize corner. */
    class ResizeGripMouseListener : public juce::MouseListener
    {
    public:
        explicit ResizeGripMouseListener (ProcessorUI& editorToRestore) noexcept
            : editor (editorToRestore)
        {}
        void mouseDoubleClick (const juce::MouseEvent& event) override;

    private:
        ProcessorUI& editor;
    };

    /** Binds the editor to processor, which must outlive it, and registers the
        editor's notifications with the processor's listeners. Message thread;
        allocates. */
    explicit ProcessorUI (BaseAudioProcessor* processor);

    /** Leaves the processor's listeners first; once that returns, no thread posts
        to this editor any more. */
    ~ProcessorUI() override;

    //==============================================================================
    // For derived editors. Message thread.

    /** Refreshes every control from the processor. */
    virtual void updateFromProcessor() = 0;

    /** Reacts to a change of parameter index made by somebody else, value being its
        newest value (changes since the last refresh come as one call per
        parameter); by default updateFromProcessor. */
    virtual void parameterValueChanged (std::int32_t index, float value);

    /** Appends the rows of the user-interface settings: a header, the UI language
        and, while offered, the tooltip switch. Allocates. */
    virtual void getPropertyRepresentations (std::vector<std::shared_ptr<BasePropertyRepresentation>>& representations);

    /** Appends the (settings-file key, id) pairs of the UI properties the settings
        file keeps: "Width" and "Height" while resizable, "EnableTooltips",
        "UIScaling". Allocates. */
    virtual void getPersistentProperties (std::vector<std::pair<std::string, std::int32_t>>& properties);

    /** The index of the first parameter whose name is control's component name, or
        -1. Called by the host's editor wrapper. */
    virtual std::int32_t getControlParameterIndex (juce::Component* control);

    /** Colours the direct children named like parameter index (slider fill, toggle
        text, text-button texts) with colour, or back with the theme's colour. */
    virtual void setControlHighlight (std::int32_t index, bool highlighted, juce::Colour colour);

    /** Draws the theme's background; nothing under another look-and-feel. */
    virtual void paintBackground (juce::Graphics& g, int width, int height);

    //==============================================================================
    // Component, property container, processor and message hooks.

    /** The first call fixes the minimum size at the current size and records it as
        the size a double-click on the resize corner restores; then the
        preferences page, Width and Height (without notification) and the corner
        follow the size. */
    void resized() override;

    /** Applies a UI property (see the ids) or forwards a processor setting. */
    void propertyChanged (std::int32_t id, const Variant& value) override;

    /** Any thread: mark the change (a parameter's unless sender is this editor;
        a state load or a format change marks everything for updateFromProcessor).
        Lock-free; allocates nothing off the message thread. Final: derived
        editors react on the message thread, in parameterValueChanged and
        updateFromProcessor. */
    void parameterChanged (std::int32_t index, float value, const void* sender) final;
    void stateLoaded() final;
    void signalFormatChanged (const SignalFormat& input, const SignalFormat& output) final;

    /** Reacts to every change marked so far: parameterValueChanged for each
        changed parameter, or one updateFromProcessor when everything was marked.
        Message thread; the refresh timer and the message-thread notifications
        call it. */
    void refreshFromPendingChanges();

    //==============================================================================
    // Editor operations. Message thread.

    /** Shows the preferences page (the UI settings and the settings manager's)
        below the header; nothing when the processor is no settings manager or
        nothing is to be edited. Allocates. */
    void showPreferences();

    /** The preferences page, or null until showPreferences made it. */
    gui::PropertyEditor* getPreferencesEditor() const noexcept { return preferencesEditor.get(); }

    /** The toolkit's preset file dialog while it is open (where the desktop has no
        native one); null once it has ended. An open dialog goes with the editor. */
    gui::PresetFileDialog* getPresetFileDialog() const noexcept { return presetFileDialog.getComponent(); }

    /** With false: the editor keeps its size and hides the resize corner. */
    void setResizable (bool shouldBeResizable);
    bool isResizable() const noexcept { return resizable; }

    /** With false the preferences leave out the tooltip switch. */
    void setTooltipOptionOffered (bool shouldBeOffered) noexcept { tooltipOptionOffered = shouldBeOffered; }

    /** Makes scale (1 is 100 %) the process-wide UI scale and this editor's
        UIScaling property, with notification, and lays the editor out again at
        the new scale. The display menu calls it whenever it closes. */
    void applyUiScale (float scale);

    /** The edited processor, and it as settings manager (null when it is none). */
    BaseAudioProcessor* getProcessor() const noexcept { return processor; }
    ProcessorSettingsManager* getSettingsManager() const noexcept;

    /** The resize corner's limits. */
    juce::ComponentBoundsConstrainer& getConstrainer() noexcept { return constrainer; }

    //==============================================================================
    // Preset menu, preset files and clipboard. Message thread; the processor
    // must be a settings manager (each does nothing otherwise).

    /** Builds the preset menu and shows it at target, at least minimumWidth wide;
        the chosen item goes to handlePresetMenuResult. */
    void showPresetMenu (juce::Component* target, int minimumWidth);

    /** Rescans the preset folders and refills the preset menu: per preset folder a
        section with its presets (sub-folders as sub-menus), then "Import &
        export" with the four commands; paste is enabled only while the clipboard
        holds text. Reads the file system and the clipboard. */
    void buildPresetMenu();

    /** The preset menu as buildPresetMenu left it. */
    const juce::PopupMenu& getPresetMenu() const noexcept { return presetMenu; }

    /** Appends node's children (a node of the settings manager's preset tree): a
        "PresetFolder" as a sub-menu, a "Preset" as an item (id firstPresetItemId +
        its "Index", text its "Name"); other types add nothing. Message thread. */
    static void addPresetTreeToMenu (juce::PopupMenu& menu, const juce::ValueTree& node);

    /** Acts on a chosen preset menu item: a command, or loading preset itemId -
        firstPresetItemId; 0 (dismissed) and other ids do nothing. */
    void handlePresetMenuResult (int itemId);

    /** Saves the current settings as the preset file the user chose (asking for a
        file first when its path is empty). A name that does not end in ".xml" (in
        any letter case) gets it appended, as the preset folders list only such
        files; when that names an existing file, which the file chooser did not
        ask about, askToOverwritePresetFile asks first. On success the file name
        without ".xml" becomes the current preset name, the menu is rebuilt and
        the file's entry, when it is listed, becomes the current one. A failure
        is shown to the user. Writes the file system; allocates. */
    void exportPresetFile (const juce::File& file);

    /** Asks the user, without waiting, whether the existing file may be replaced
        by the preset; the answer goes to handleOverwritePresetFileAnswer (nothing
        when the editor is gone by then). Allocates. */
    void askToOverwritePresetFile (const juce::File& file);

    /** Writes the preset file as exportPresetFile does when overwrite is true;
        nothing otherwise. */
    void handleOverwritePresetFileAnswer (const juce::File& file, bool overwrite);

    /** Loads preset file (asking first when its path is empty). A file that is no
        preset of this processor changes nothing and is shown to the user; an
        accepted one records an undo step, then applies, and its name without
        extension becomes the current preset name. */
    void importPresetFile (const juce::File& file);

    /** Puts the current settings with the preset name on the clipboard as preset
        XML. */
    void copySettingsToClipboard();

    /** Applies preset XML from the clipboard as importPresetFile applies a file,
        with an undo step first; anything else changes nothing and is shown. */
    void pasteSettingsFromClipboard();

private:
    /** What the processor calls in place of the editor: a derived editor's
        constructor rewrites the editor's virtual table while other threads may
        already notify, whereas this member is complete before it is registered.
        It only marks, through the editor's own notifications. */
    class Notifications : public BaseAudioProcessor::Listener
    {
    public:
        explicit Notifications (ProcessorUI& editorToNotify) noexcept
            : editor (editorToNotify)
        {}

        void parameterChanged (std::int32_t index, float value, const void* sender) override
        {
            editor.ProcessorUI::parameterChanged (index, value, sender);
        }

        void stateLoaded() override { editor.ProcessorUI::stateLoaded(); }

        void signalFormatChanged (const SignalFormat& input, const SignalFormat& output) override
        {
            editor.ProcessorUI::signalFormatChanged (input, output);
        }

    private:
        ProcessorUI& editor;
    };

    /** Runs the editor's refresh on the message thread: soon after a notification
        from there, and every refreshIntervalMs while changes from other threads
        wait. Neither callback outlives the editor: both stop with this member. */
    class RefreshDriver : private juce::AsyncUpdater,
                          private juce::Timer
    {
    public:
        explicit RefreshDriver (ProcessorUI& editorToRefresh);
        ~RefreshDriver() override;

        /** Any thread: from the message thread, asks for a refresh soon (once,
            however often asked meanwhile); from others nothing, as the poll finds
            the marks. Lock-free elsewhere. */
        void requestRefresh();

    private:
        void handleAsyncUpdate() override;
        void timerCallback() override;

        ProcessorUI& editor;
    };

    void restoreSize();
    void applySizeProperty (std::int32_t id, const Variant& value);
    void applyTooltips (bool enabled);
    void applyLanguage (const Variant& value);
    void applyUiScalingProperty (const Variant& value);
    void layOutPreferences();
    void setPreferencesProperties();
    void highlightChild (juce::Component& child, bool highlighted, juce::Colour colour);
    void writePresetFile (const juce::File& file);
    void applyPresetElement (const juce::XmlElement& preset, const juce::String& name);
    bool acceptsPreset (const juce::XmlElement* preset) const;
    void launchFileChooser (const juce::String& title, int chooserFlags, std::function<void (const juce::File&)> handler);
    void launchNativeFileChooser (const juce::String& title, int chooserFlags, std::function<void (const juce::File&)> onClose);
    void launchPresetFileDialog (const juce::String& title, int chooserFlags, std::function<void (const juce::File&)> onClose);
    void showPresetProblem (const juce::String& title, const juce::String& message);

    BaseAudioProcessor* processor;

    gui::PendingChanges pendingChanges;
    RefreshDriver refreshDriver { *this };
    Notifications notifications { *this };

    ResizeGripMouseListener resizeGripListener { *this };
    std::set<localization::Language> offeredLanguages;
    bool resizable = true;
    bool tooltipOptionOffered = true;
    juce::PopupMenu presetMenu;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    std::unique_ptr<gui::PropertyEditor> preferencesEditor;
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::Component::SafePointer<gui::PresetFileDialog> presetFileDialog;
    int restoreWidth = 0;
    int restoreHeight = 0;
    bool minimumSizeFixed = false;
    juce::ComponentBoundsConstrainer constrainer;
    juce::ResizableCornerComponent resizeCorner { this, &constrainer };
    gui::ClickFocusGuard clickFocusGuard { *this };
};

} // namespace rimo::audio
