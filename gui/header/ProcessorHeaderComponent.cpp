/*
 * Builds the editor's header bar and connects its buttons to the processor's settings manager.
 * setEditor binds the header to a processor that is a ProcessorSettingsManager and subscribes to
 * it. updateLayout places every child from HeaderLayout using the theme's margin and name width,
 * and buttonClicked routes clicks to undo, redo, A/B compare, preset navigation, search and the
 * display menu. Search mode swaps the current-preset button for a text field and hangs a results
 * list in the parent. The display menu is rebuilt on each opening and shares a scale value with
 * its rescale control, while preset-name changes may arrive on any thread and are shown on the
 * message thread.
 */
#include "gui/header/ProcessorHeaderComponent.h"

#include "framework/values/GlobalProperties.h"
#include "framework/values/Utf8.h"
#include "gui/editorbase/AboutDialog.h"
#include "gui/editorbase/FocusReturn.h"
#include "gui/editorbase/HelpFile.h"
#include "gui/editorbase/ProcessorUI.h"
#include "gui/editorbase/RescaleComponent.h"
#include "gui/editorbase/WindowOpener.h"
#include "gui/themes/BaseTheme.h"
#include "platform/Launcher.h"

#include <cmath>
#include <cstdint>

namespace rimo::gui
{
namespace
{
    constexpr float headerIconInset = 1.0f / 6.0f;
    // Defaults used when the look-and-feel is not a BaseTheme, or, for the name width, when there
    // is no editor yet.
    constexpr int defaultMargin = 8;
    constexpr int defaultNameWidth = 48;
    // Subtracted in paint from the previous button's x to get the width drawn for the names.
    constexpr int nameAreaPadding = 16;

    // Shorthands for connected-edge flags, so neighbouring buttons in a group draw as one joined
    // bar.
    constexpr int left = juce::Button::ConnectedOnLeft;
    constexpr int right = juce::Button::ConnectedOnRight;
    constexpr int both = left | right;
} // namespace

ProcessorHeaderComponent::ProcessorHeaderComponent()
{
    // The header itself takes no clicks, so clicks on its empty parts reach whatever lies behind
    // it, while its buttons still get theirs.
    setInterceptsMouseClicks (false, true);
    createLogo();

    addIconButton (undoButton, juce::translate ("Undo last changes"), right, Icon::Undo);
    undoButton.setButtonText ("<-");
    addIconButton (redoButton, juce::translate ("Redo changes"), left, Icon::Redo);
    redoButton.setButtonText ("->");

    // A and B share their setup; A is joined on its right and B on its left because the copy
    // button sits between them in the layout.
    for (auto* side : { &aSettingsButton, &bSettingsButton })
    {
        addChild (*side, juce::translate (side == &aSettingsButton ? "Load A settings" : "Load B settings"),
                  side == &aSettingsButton ? right : left);
        side->setButtonText (side == &aSettingsButton ? "A" : "B");
        side->setStyleFlags (IconButton::textStyle);
    }
    // A starts as the side shown; from here selectCompareSide keeps exactly one of the two
    // toggled.
    aSettingsButton.setToggleState (true, juce::dontSendNotification);

    addIconButton (copyButton, juce::translate ("Copy settings"), both, Icon::ArrowRight);
    addIconButton (menuButton, juce::translate ("Display menu"), 0, Icon::Menu);
    addIconButton (nextPresetButton, juce::translate ("Load next preset"), left, Icon::ChevronRight);
    addIconButton (previousPresetButton, juce::translate ("Load previous preset"), right, Icon::ChevronLeft);
    addIconButton (searchPresetButton, juce::translate ("Search for presets"), both, Icon::Search);

    addChild (currentPresetButton, juce::translate ("Show available presets"), both);
    // Placeholder until setEditor puts in the manager's current preset name.
    currentPresetButton.setButtonText (juce::translate ("Reset"));

    // Added hidden; enterSearchMode shows it in place of the current-preset button.
    addChildComponent (presetSearchField);
    // Setting a size runs resized, which lays out the children with the default margin and name
    // width.
    setSize (800, 200);
}

ProcessorHeaderComponent::~ProcessorHeaderComponent()
{
    // Unsubscribes so the manager no longer calls into a header that is being destroyed.
    if (settingsManager != nullptr)
        settingsManager->removeListener (this);

    presetSearchField.removeListener (this);
    // The list lives in the parent and points at searchModel; destroying it here also takes it out
    // of the parent before the header goes.
    resultsList.reset();
}

void ProcessorHeaderComponent::addChild (juce::Button& button, const juce::String& tooltip, int connectedEdges)
{
    button.setTooltip (tooltip);
    button.setConnectedEdges (connectedEdges);
    // Every button added this way reports to this header's buttonClicked.
    button.addListener (this);
    addAndMakeVisible (button);
}

void ProcessorHeaderComponent::addIconButton (IconButton& button, const juce::String& tooltip, int connectedEdges, Icon icon)
{
    addChild (button, tooltip, connectedEdges);
    button.setIcon (createIcon (icon));
    button.setIconInset (headerIconInset);
}

void ProcessorHeaderComponent::createLogo()
{
    logoButton.setImages (createIcon (Icon::Logo, juce::Colours::white).get());
    logoButton.setTooltip (juce::translate (juce::String (juce::CharPointer_UTF8 ("Visit the Rimo Digital website \xe2\x80\x93 "))) + makerWebAddress);
    // The logo never takes keyboard focus, even on a click, so clicking it leaves focus where it
    // was.
    logoButton.setWantsKeyboardFocus (false);
    logoButton.setMouseClickGrabsKeyboardFocus (false);
    logoButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    logoButton.addListener (this);
    addAndMakeVisible (logoButton);
}

void ProcessorHeaderComponent::setEditor (audio::ProcessorUI* newEditor)
{
    auto* newProcessor = newEditor != nullptr ? newEditor->getProcessor() : nullptr;
    auto* newManager = dynamic_cast<ProcessorSettingsManager*> (newProcessor);

    // A null editor, or a processor that is not a settings manager, is ignored, and the header
    // stays bound to what it had.
    if (newManager == nullptr)
        return;

    // Unsubscribes from the previous manager before switching, so only one manager notifies the
    // header.
    if (settingsManager != nullptr)
        settingsManager->removeListener (this);

    // editor, processor and settingsManager are set together, so whenever settingsManager is
    // non-null editor is too; buttonClicked and hasPreferences depend on that.
    editor = newEditor;
    processor = newProcessor;
    settingsManager = newManager;
    productName = juce::translate (files::fromUtf8 (processor->getName()));
    currentPresetButton.setButtonText (settingsManager->getCurrentPresetName());
    settingsManager->addListener (this);
    // The product and track names feed the name width, so the layout is recomputed.
    updateLayout();
}

void ProcessorHeaderComponent::menuItemSelected (int itemId)
{
    listeners.call ([itemId] (Listener& listener) { listener.menuItemSelected (itemId); });
}

void ProcessorHeaderComponent::addListener (Listener* listener)
{
    listeners.add (listener);
}

void ProcessorHeaderComponent::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void ProcessorHeaderComponent::addCustomMenuItem (int itemId, const juce::String& text, bool enabled, bool ticked)
{
    // Keyed by id, so adding an id again replaces its text and flags; the items show from the next
    // time the menu is built.
    customMenuItems[itemId] = { text, enabled, ticked };
}

void ProcessorHeaderComponent::setExtraNameWidth (int width)
{
    extraNameWidth = width;
    updateLayout();
}

//==============================================================================
void ProcessorHeaderComponent::paint (juce::Graphics& g)
{
    auto* theme = dynamic_cast<BaseTheme*> (&getLookAndFeel());

    if (theme == nullptr)
    {
        // Only the strip: the rows below belong to the editor's own background.
        g.setColour (juce::Colours::white);
        g.fillRect (getLocalBounds().withHeight (paintedHeight));
        return;
    }

    // The names get the span up to the previous button, less the extra width and the padding; e.g.
    // the previous button at x 204 with no extra width gives 188 pixels.
    const auto nameAreaWidth = previousPresetButton.getX() - extraNameWidth - nameAreaPadding;
    theme->drawHeader (g, getWidth(), paintedHeight, nameAreaWidth, productName, getTrackName(), getTrackColour());
}

void ProcessorHeaderComponent::resized()
{
    updateLayout();
}

HeaderLayout ProcessorHeaderComponent::computeLayout() const
{
    auto* theme = dynamic_cast<BaseTheme*> (&getLookAndFeel());
    // Margin and name width come from the theme when there is one; the name width also needs an
    // editor, because it measures the product and track names.
    const auto margin = theme != nullptr ? theme->getMargin() : defaultMargin;
    const auto nameWidth = theme != nullptr && editor != nullptr
                               ? static_cast<int> (theme->getHeaderNameWidth (productName, getTrackName()))
                               : defaultNameWidth;

    // extraNameWidth widens the name area beyond the measured names.
    return HeaderLayout::compute (getWidth(), margin, nameWidth + extraNameWidth);
}

void ProcessorHeaderComponent::updateLayout()
{
    const auto layout = computeLayout();

    logoButton.setBounds (layout.logo);
    previousPresetButton.setBounds (layout.previousPreset);
    menuButton.setBounds (layout.menu);
    bSettingsButton.setBounds (layout.bSettings);
    copyButton.setBounds (layout.copy);
    aSettingsButton.setBounds (layout.aSettings);
    redoButton.setBounds (layout.redo);
    undoButton.setBounds (layout.undo);
    nextPresetButton.setBounds (layout.nextPreset);
    searchPresetButton.setBounds (layout.searchPreset);
    currentPresetButton.setBounds (layout.currentPreset);
    // The search field takes the current-preset slot; only one of the two is visible at a time.
    presetSearchField.setBounds (layout.currentPreset);

    // The list is the editor's child, so that it can hang below the header.
    if (resultsList != nullptr)
        resultsList->setBounds (layout.resultsList + getPosition());
}

juce::String ProcessorHeaderComponent::getTrackName() const
{
    // Empty without a processor; the stored value is converted from UTF-8.
    return processor != nullptr ? files::fromUtf8 (processor->getVariant (processorProperty::trackName).toString()) : juce::String();
}

juce::Colour ProcessorHeaderComponent::getTrackColour() const
{
    // The colour is stored as a 32-bit ARGB value; 0, used when there is no processor, gives fully
    // transparent black.
    const auto argb = processor != nullptr ? processor->getProperty<std::uint32_t> (processorProperty::trackColour, 0u) : 0u;
    return juce::Colour (argb);
}

//==============================================================================
void ProcessorHeaderComponent::buttonClicked (juce::Button* button)
{
    // Logo, menu and search work with no settings manager bound; the remaining buttons return
    // early without one.
    if (button == &logoButton)
    {
        platform::openInDefaultBrowser (juce::translate (makerWebAddress).toStdString());
        return;
    }

    if (button == &menuButton)
    {
        showDisplayMenu();
        return;
    }

    if (button == &searchPresetButton)
    {
        if (isSearchMode())
            leaveSearchMode();
        else
            enterSearchMode();

        return;
    }

    if (settingsManager == nullptr)
        return;

    // Each of these needs the manager; the preset-menu case also uses editor, which setEditor
    // always sets together with settingsManager, and opens the menu as wide as the search and
    // current-preset buttons together.
    if (button == &undoButton)
        settingsManager->undo();
    else if (button == &redoButton)
        settingsManager->redo();
    else if (button == &aSettingsButton)
        selectCompareSide (true);
    else if (button == &bSettingsButton)
        selectCompareSide (false);
    else if (button == &copyButton)
        settingsManager->storeCompareState();
    else if (button == &nextPresetButton)
        settingsManager->loadNextPreset();
    else if (button == &previousPresetButton)
        settingsManager->loadPreviousPreset();
    else if (button == &currentPresetButton)
        editor->showPresetMenu (&currentPresetButton, searchPresetButton.getWidth() + currentPresetButton.getWidth());
}

void ProcessorHeaderComponent::selectCompareSide (bool a)
{
    auto& chosen = a ? aSettingsButton : bSettingsButton;
    auto& other = a ? bSettingsButton : aSettingsButton;

    // Clicking the side already shown does nothing; otherwise the manager swaps the stored and
    // live states and the toggles follow.
    if (! other.getToggleState())
        return;

    settingsManager->swapCompareState();
    chosen.setToggleState (true, juce::dontSendNotification);
    other.setToggleState (false, juce::dontSendNotification);
    // The arrow points from the side shown to the side the copy overwrites.
    copyButton.setIcon (createIcon (a ? Icon::ArrowRight : Icon::ArrowLeft));
}

//==============================================================================
void ProcessorHeaderComponent::enterSearchMode()
{
    // Without a parent no results list is made; the field still shows, and textEditorTextChanged
    // skips the list update.
    if (auto* parent = getParentComponent())
    {
        resultsList = std::make_unique<juce::ListBox> ("presetSearchResults", &searchModel);
        // The row under the pointer is highlighted as it moves.
        resultsList->setMouseMoveSelectsRows (true);
        parent->addAndMakeVisible (*resultsList);
    }

    searchPresetButton.setToggleState (true, juce::dontSendNotification);
    presetSearchField.clear();
    presetSearchField.setVisible (true);
    // The field's listener is added on entry and removed in leaveSearchMode, so typing runs
    // searches only while search mode is on.
    presetSearchField.addListener (this);
    currentPresetButton.setVisible (false);
    updateLayout();

    // Focus is taken only when the field is actually on screen.
    if (presetSearchField.isShowing())
        presetSearchField.grabKeyboardFocus();
}

void ProcessorHeaderComponent::leaveSearchMode()
{
    // Destroying the list removes it from the parent.
    resultsList.reset();
    searchPresetButton.setToggleState (false, juce::dontSendNotification);
    presetSearchField.setVisible (false);
    presetSearchField.removeListener (this);
    currentPresetButton.setVisible (true);
}

void ProcessorHeaderComponent::textEditorTextChanged (juce::TextEditor& field)
{
    // Each change reruns the search over the whole preset list with the full text; updateContent
    // then makes the list reread its row count and repaint.
    if (settingsManager != nullptr)
        searchModel.search (*settingsManager, field.getText());

    if (resultsList != nullptr)
        resultsList->updateContent();
}

void ProcessorHeaderComponent::chooseSearchResult (int row)
{
    // The preset loads at once, while leaving search mode waits for the async call.
    if (settingsManager != nullptr)
        searchModel.choose (row, *settingsManager);

    // The list is inside its own click handler now; it goes once that returns.
    juce::MessageManager::callAsync ([header = self] {
        if (header != nullptr && header->isSearchMode())
            header->leaveSearchMode();
    });
}

//==============================================================================
void ProcessorHeaderComponent::buildMenu()
{
    // Rebuilt on every opening, so the custom items, the help item and the preferences item
    // reflect the state at that moment.
    displayMenu.clear();

    *uiScale = juce::Desktop::getInstance().getGlobalScaleFactor();
    displayMenu.addSectionHeader (juce::translate ("UI Scaling"));
    // The control gets the same shared_ptr, so a scale it writes is the one handleMenuResult later
    // applies, and either side may be destroyed first.
    displayMenu.addCustomItem (uiScalingItemId, std::make_unique<RescaleComponent> (uiScale), nullptr,
                               juce::translate ("UI Scaling"));
    displayMenu.addSeparator();

    // Custom items appear in the container's iteration order, with a separator after them only if
    // there are any.
    for (const auto& [id, item] : customMenuItems)
        displayMenu.addItem (id, item.text, item.enabled, item.ticked);

    if (! customMenuItems.empty())
        displayMenu.addSeparator();

    if (helpItemShown)
        displayMenu.addItem (helpItemId, juce::translate ("Help..."));

    if (hasPreferences())
        displayMenu.addItem (preferencesItemId, juce::translate ("Show Preferences..."));

    displayMenu.addSeparator();
    displayMenu.addItem (aboutItemId, juce::translate ("About") + " " + productName + "...");
}

bool ProcessorHeaderComponent::hasPreferences() const
{
    if (editor == nullptr)
        return false;

    // Collects from both editor and manager; any representation at all makes the preferences item
    // appear.
    std::vector<std::shared_ptr<BasePropertyRepresentation>> representations;
    editor->getPropertyRepresentations (representations);
    settingsManager->getPropertyRepresentations (representations);
    return ! representations.empty();
}

void ProcessorHeaderComponent::showDisplayMenu()
{
    buildMenu();
    // The menu returns at once; the callback runs when an item is chosen or the menu is dismissed,
    // and checks self before using the header.
    displayMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&menuButton),
                               [header = self] (int result) {
                                   if (header != nullptr)
                                       header->handleMenuResult (result);
                               });
}

void ProcessorHeaderComponent::handleMenuResult (int itemId)
{
    // About, help and preferences are handled here; every other id, including the rescale
    // control's item, goes to the listeners.
    if (itemId == aboutItemId)
        showAboutDialog();
    else if (itemId == helpItemId)
        showHelp();
    else if (itemId == preferencesItemId && editor != nullptr)
        editor->showPreferences();
    else
        menuItemSelected (itemId);

    // Runs for every result, so a dismissed menu reapplies the scale read in buildMenu, and an
    // Apply or Reset in the rescale control takes effect here.
    applyUiScale();
}

void ProcessorHeaderComponent::applyUiScale()
{
    // With an editor, the editor applies the scale; without one, the global desktop scale factor
    // is set directly.
    if (editor != nullptr)
        editor->applyUiScale (*uiScale);
    else
        juce::Desktop::getInstance().setGlobalScaleFactor (*uiScale);
}

void ProcessorHeaderComponent::showAboutDialog()
{
    bool handled = false;
    // Listeners may take over the About request by setting handled; once one has, later listeners
    // are not asked.
    listeners.call ([&handled] (Listener& listener) {
        if (! handled)
            listener.showAboutRequested (handled);
    });

    if (handled)
        return;

    auto dialog = std::make_unique<AboutDialog>();
    dialog->setProductName (productName);

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = juce::translate ("About") + " " + productName;
    options.dialogBackgroundColour = juce::Colours::white;
    // Ownership of the content passes to the launch options.
    options.content.setOwned (dialog.release());
    options.componentToCentreAround = getParentComponent();
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;

    // launchAsync shows the window without waiting; if it returns null, no further setup is done.
    aboutWindow = options.launchAsync();

    if (aboutWindow != nullptr)
    {
        aboutWindow->setAlwaysOnTop (true);
        FocusReturn::watch (*aboutWindow, getParentComponent());
        // Recording the parent as opener lets WindowOpener::endModalStatesOf end this dialog when
        // that editor goes away, while leaving other editors' windows alone.
        WindowOpener::note (*aboutWindow, getParentComponent());
    }
}

void ProcessorHeaderComponent::showHelp()
{
    if (processor == nullptr)
        return;

    const auto helpFile = getHelpFileToShow (*processor);
    const auto launch = planHelpLaunch (helpFile, platform::findDesktopOpener());

    // A problem found while planning is reported instead of launching; a launch that fails to
    // start reports the file's full path.
    if (launch.problem.isNotEmpty())
        showHelpProblem (launch.problem);
    else if (! platform::startProgram (launch.commandLine))
        showHelpProblem (juce::translate ("The help file could not be opened:") + "\n" + helpFile.getFullPathName());
}

// Shows an info box with one OK button and no callback, so nothing follows its closing.
void ProcessorHeaderComponent::showHelpProblem (const juce::String& problem)
{
    // Associated with the editor, the message follows the editor's scale.
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::InfoIcon)
                                      .withTitle (juce::translate ("Help"))
                                      .withMessage (problem)
                                      .withButton (juce::translate ("OK"))
                                      .withAssociatedComponent (getParentComponent()),
                                  nullptr);
}

//==============================================================================
void ProcessorHeaderComponent::presetNameChanged (const juce::String& name)
{
    {
        // May be called on any thread, so the name is handed over under a mutex.
        const std::lock_guard<std::mutex> lock (pendingNameMutex);
        pendingName = name;
    }

    // On the message thread the button updates at once; elsewhere the update is posted, and each
    // posted call reads the latest stored name, so several quick changes end with the last one
    // shown.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        showPendingPresetName();
        return;
    }

    juce::MessageManager::callAsync ([header = self] {
        if (header != nullptr)
            header->showPendingPresetName();
    });
}

void ProcessorHeaderComponent::showPendingPresetName()
{
    juce::String name;
    {
        // Only the copy is made under the lock; the button is updated after the lock is released.
        const std::lock_guard<std::mutex> lock (pendingNameMutex);
        name = pendingName;
    }

    currentPresetButton.setButtonText (name);
}

} // namespace rimo::gui
