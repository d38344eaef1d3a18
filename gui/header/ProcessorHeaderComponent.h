#pragma once

#include "framework/presets/ProcessorSettingsManager.h"
#include "framework/values/SingleThreadListenerList.h"
#include "gui/editorbase/IconButton.h"
#include "gui/header/HeaderLayout.h"
#include "gui/header/PresetSearchModel.h"
#include "gui/themes/Icons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace rimo::audio
{
class BaseAudioProcessor;
class ProcessorUI;
} // namespace rimo::audio

namespace rimo::gui
{

/** The bar across the top of a processor editor: the maker's logo (a link to the
    maker's web page), the product and host-track name drawn by the theme, preset
    navigation with the preset menu and a preset search, undo and redo, A/B
    comparison with a copy button, and the display menu (UI scaling, custom items,
    help, preferences, about). The owner places it at the editor's top-left
    corner, 48 pixels high, and attaches it with setEditor; it paints a 40-pixel
    strip.

    Message thread only, apart from presetNameChanged, which the settings manager
    calls on the thread that changed the name (a host restoring state on its own
    thread). */
class ProcessorHeaderComponent : public juce::Component,
                                 public juce::Button::Listener,
                                 public juce::TextEditor::Listener,
                                 public ProcessorSettingsManager::Listener
{
public:
    /** Hears about display-menu choices the header leaves to others. Message
        thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** A menu item the header does not handle itself was chosen (0: the menu
            was dismissed). */
        virtual void menuItemSelected (int /*itemId*/) {}

        /** The about item was chosen; set handled to show an about box of one's
            own instead of the header's. */
        virtual void showAboutRequested (bool& /*handled*/) {}
    };

    /** Display menu item ids. */
    static constexpr int uiScalingItemId = 100;
    static constexpr int aboutItemId = 8193;
    static constexpr int helpItemId = 8194;
    static constexpr int preferencesItemId = 8196;

    /** The height of the strip the header paints. */
    static constexpr int paintedHeight = 40;

    /** Builds the buttons, the current-preset button ("Reset" until an editor is
        attached) and the hidden search field; 800 x 200 until the owner sets the
        bounds. Message thread; allocates. */
    ProcessorHeaderComponent();

    /** Leaves the settings manager's listeners and deletes the results list. */
    ~ProcessorHeaderComponent() override;

    /** Attaches to editor and to its processor's settings manager (leaving the one
        attached before), shows the current preset name and lays out. Nothing
        happens for a null editor or a processor that is no settings manager.
        Message thread; allocates. */
    void setEditor (audio::ProcessorUI* editor);

    /** A display-menu item the header does not handle itself was chosen; by
        default every header listener hears it. Message thread. */
    virtual void menuItemSelected (int itemId);

    /** Listener registration; listeners are not owned and remove themselves before
        they die. Message thread. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Adds an item (id, text, flags) to the display menu, after the UI scaling
        control; the owning editor's own commands. Message thread; allocates. */
    void addCustomMenuItem (int itemId, const juce::String& text, bool enabled, bool ticked);

    /** Shows or hides "Help..." in the display menu (shown at first). */
    void setHelpItemShown (bool shown) noexcept { helpItemShown = shown; }

    /** Pixels added to the name area, for an editor that draws more beside the
        names. Lays out again. */
    void setExtraNameWidth (int width);

    //==============================================================================
    // The display menu: built by buildMenu, shown asynchronously by the menu
    // button, its result acted on by handleMenuResult. Message thread.

    /** Refills the display menu: the UI scaling header and control (bound to the
        UI scale, first set to the desktop's scale), the custom items, "Help...",
        "Show Preferences..." when there is anything to edit, and "About <product>
        ...". Allocates. */
    void buildMenu();

    /** The display menu as buildMenu left it. */
    const juce::PopupMenu& getDisplayMenu() const noexcept { return displayMenu; }

    /** Acts on a menu result (0: dismissed): about, help, preferences or
        menuItemSelected; then, whatever the result, the UI scale becomes the
        desktop's scale and the editor's UIScaling property and the editor is laid
        out again. */
    void handleMenuResult (int itemId);

    /** The scale the UI scaling control edits (1 is 100 %). */
    float getUiScale() const noexcept { return *uiScale; }

    /** Lets the header's listeners show their own about box; otherwise launches
        the about window (asynchronous, always on top) centred on the editor. */
    void showAboutDialog();

    /** The about window the header launched last, while it is open. */
    juce::DialogWindow* getAboutWindow() const noexcept { return aboutWindow.getComponent(); }

    /** Opens the processor's help file in the UI language (else English) with the
        desktop's opener; where there is no help file or no opener, or the opener
        does not start, says so in an asynchronous message over the editor. */
    void showHelp();

    //==============================================================================
    // Preset search. Message thread.

    /** Whether the search field replaces the current-preset button. */
    bool isSearchMode() const noexcept { return searchPresetButton.getToggleState(); }

    /** The results list (a child of the editor) while search mode is on; null
        otherwise, and in search mode of a header without a parent. */
    juce::ListBox* getResultsList() const noexcept { return resultsList.get(); }

    /** The results as (path, name) pairs. */
    const std::vector<std::pair<juce::String, juce::String>>& getSearchResults() const noexcept { return searchModel.getRows(); }

    /** The number of results. */
    int getNumRows() const noexcept { return static_cast<int> (getSearchResults().size()); }

    /** Loads the list entry of result row as the preset menu does (an undo step
        first, the entry current, its listed name), nothing for a row outside the
        results, and leaves search mode once the list's click has returned
        (posted). */
    void chooseSearchResult (int row);

    //==============================================================================
    // The children, for the owning editor and for tests.

    juce::DrawableButton& getLogoButton() noexcept { return logoButton; }
    IconButton& getUndoButton() noexcept { return undoButton; }
    IconButton& getRedoButton() noexcept { return redoButton; }
    IconButton& getASettingsButton() noexcept { return aSettingsButton; }
    IconButton& getBSettingsButton() noexcept { return bSettingsButton; }
    IconButton& getCopyButton() noexcept { return copyButton; }
    IconButton& getMenuButton() noexcept { return menuButton; }
    IconButton& getNextPresetButton() noexcept { return nextPresetButton; }
    IconButton& getPreviousPresetButton() noexcept { return previousPresetButton; }
    IconButton& getSearchPresetButton() noexcept { return searchPresetButton; }
    juce::TextButton& getCurrentPresetButton() noexcept { return currentPresetButton; }
    juce::TextEditor& getPresetSearchField() noexcept { return presetSearchField; }

    //==============================================================================
    // Component and listener hooks.

    /** The theme's header strip, or a white one under another look-and-feel; the
        strip is paintedHeight high, and the rows below stay unpainted. */
    void paint (juce::Graphics& g) override;

    /** updateLayout. */
    void resized() override;

    /** Places every child (and the results list, in the editor's coordinates) by
        HeaderLayout, with the theme's margin and name width (8 and 48 without a
        theme or editor). */
    void updateLayout();

    void buttonClicked (juce::Button* button) override;
    void textEditorTextChanged (juce::TextEditor& field) override;

    /** Any thread: the current-preset button shows name, at once on the message
        thread, else once the posted update arrives (nothing if the header is gone
        by then). The latest name wins. Allocates. */
    void presetNameChanged (const juce::String& name) override;

private:
    struct CustomMenuItem
    {
        juce::String text;
        bool enabled = true;
        bool ticked = false;
    };

    void addChild (juce::Button& button, const juce::String& tooltip, int connectedEdges);
    void addIconButton (IconButton& button, const juce::String& tooltip, int connectedEdges, Icon icon);
    void createLogo();
    void selectCompareSide (bool a);
    void enterSearchMode();
    void leaveSearchMode();
    void showDisplayMenu();
    void applyUiScale();
    void showHelpProblem (const juce::String& problem);
    bool hasPreferences() const;
    void showPendingPresetName();
    juce::String getTrackName() const;
    juce::Colour getTrackColour() const;
    HeaderLayout computeLayout() const;

    SingleThreadListenerList<Listener> listeners;
    audio::ProcessorUI* editor = nullptr;
    audio::BaseAudioProcessor* processor = nullptr;
    ProcessorSettingsManager* settingsManager = nullptr;
    juce::String productName;

    juce::DrawableButton logoButton { {}, juce::DrawableButton::ImageFitted };
    IconButton undoButton { "undoButton", {} };
    IconButton redoButton { "redoButton", {} };
    IconButton aSettingsButton { "aSettingsButton", {} };
    IconButton bSettingsButton { "bSettingsButton", {} };
    IconButton copyButton { "copyButton", {} };
    IconButton menuButton { "menuButton", {} };
    IconButton nextPresetButton { "nextPresetButton", {} };
    IconButton previousPresetButton { "previousPresetButton", {} };
    IconButton searchPresetButton { "searchPresetButton", {} };
    juce::TextButton currentPresetButton { "currentPresetButton" };
    juce::TextEditor presetSearchField { "presetSearchField" };
    // Before the list that uses it, so that it outlives the list.
    PresetSearchModel searchModel { *this, [this] (int row) { chooseSearchResult (row); } };
    std::unique_ptr<juce::ListBox> resultsList;

    juce::PopupMenu displayMenu;
    // Shared with the menu's scaling control, which may outlive a closing header.
    std::shared_ptr<float> uiScale = std::make_shared<float> (1.0f);
    std::map<int, CustomMenuItem> customMenuItems;
    bool helpItemShown = true;
    int extraNameWidth = 0;
    juce::Component::SafePointer<juce::DialogWindow> aboutWindow;

    // Made here, on the message thread, so that other threads only copy it.
    const juce::Component::SafePointer<ProcessorHeaderComponent> self { this };
    std::mutex pendingNameMutex;
    juce::String pendingName;

    JUCE_DECLARE_NON_COPYABLE (ProcessorHeaderComponent)
};

} // namespace rimo::gui
