/*
 * Tests ProcessorHeaderComponent, the strip at the top of a processor editor. It covers layout
 * under a plain and a dark look, undo, redo, A/B comparison, preset stepping, preset search with
 * its results list, menu actions, the logo, preset names posted from other threads, and rendering.
 * The fixture writes two factory presets into its own application-data folders, sets the gain to 0
 * dB and attaches the header to a sized editor with setEditor. Most tests call buttonClicked and
 * handleMenuResult directly, and deferred work is only checked after runMessageLoop or
 * runMessageLoopUntil.
 */
#include "gui/header/ProcessorHeaderComponent.h"

#include "framework/presets/ProcessorSettingsManager.h"
#include "framework/values/Variant.h"
#include "gui/editorbase/AboutDialog.h"
#include "gui/editorbase/HelpFile.h"
#include "gui/editorbase/ProcessorUI.h"
#include "gui/properties/PropertyEditor.h"
#include "gui/themes/DarkTheme.h"
#include "tests/framework/TestProcessors.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ScopedApplicationDataRoots.h"
#include "tests/support/ScopedLauncher.h"
#include "tests/support/ScopedSearchPath.h"
#include "tests/support/ScopedTestFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using rimo::gui::ProcessorHeaderComponent;

namespace
{
using rimo::test::TestProcessor;

// Initialises the settings manager with the test processor itself, so header actions act on the
// gain the tests read.
class ManagedProcessor : public TestProcessor, public rimo::ProcessorSettingsManager
{
public:
    ManagedProcessor() { initialise (this); }
};

// resized records every width the editor is laid out at, so a test can see that a relayout was
// forced.
class TestEditor : public rimo::audio::ProcessorUI
{
public:
    explicit TestEditor (rimo::audio::BaseAudioProcessor* edited)
        : ProcessorUI (edited)
    {}

    void updateFromProcessor() override {}

    void resized() override
    {
        ProcessorUI::resized();
        widths.push_back (getWidth());
    }

    std::vector<int> widths;
};

// Records menu item ids and about requests. handlesAbout decides whether the request is claimed,
// and that decides whether the header opens its own about window.
class RecordingHeaderListener : public ProcessorHeaderComponent::Listener
{
public:
    void menuItemSelected (int itemId) override { items.push_back (itemId); }
    void showAboutRequested (bool& handled) override
    {
        ++aboutRequests;
        handled = handlesAbout;
    }

    std::vector<int> items;
    int aboutRequests = 0;
    bool handlesAbout = false;
};

/** A processor with presets "Alpha" (gain 3 dB) and "Beta" (gain -6 dB) in its
        factory folder, an editor of it and a header attached to the editor at
        its top, in application-data folders of the test's own. */
class ProcessorHeaderComponentTest : public ::testing::Test
{
protected:
    // The gain goes to 0 dB after the presets are written, so the start matches Reset and differs
    // from both presets. The header is given its bounds and added to the editor before setEditor;
    // the editor later becomes the parent of the search list.
    ProcessorHeaderComponentTest()
    {
        writePreset ("Alpha", 3.0f);
        writePreset ("Beta", -6.0f);
        processor.setParameterValue (TestProcessor::gainIndex, 0.0f, nullptr, false);
        processor.rebuildPresetTree();

        editor.setSize (1200, 424);
        editor.addAndMakeVisible (header);
        header.setBounds (0, 0, 1200, 48);
        header.setEditor (&editor);
    }

    // The global scale factor is shared by the whole Desktop, so restoring 1.0 keeps a test that
    // changes it from affecting later tests.
    ~ProcessorHeaderComponentTest() override { juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); }

    void writePreset (const juce::String& name, float gainDb)
    {
        processor.setParameterValue (TestProcessor::gainIndex, gainDb, nullptr, false);
        folder.write ("common/Rimo Digital/Test Processor/Presets/" + name + ".xml",
                      processor.createPresetXml ({})->toString());
    }

    float gain() const { return processor.getParameterValue (TestProcessor::gainIndex); }
    void setGain (float gainDb) { processor.setParameterValue (TestProcessor::gainIndex, gainDb, nullptr, false); }
    // Calls the header's button handler directly, so no mouse events or on-screen window are
    // needed.
    void click (juce::Button& button) { header.buttonClicked (&button); }

    rimo::test::ScopedTestFolder folder;
    rimo::test::ScopedApplicationDataRoots roots { { folder.get().getChildFile ("common").getFullPathName().toStdString(),
                                                     folder.get().getChildFile ("user").getFullPathName().toStdString() } };
    ManagedProcessor processor;
    TestEditor editor { &processor };
    ProcessorHeaderComponent header;
};

// Resizing lays the header out again; the previous-preset button's x is the margin plus the
// name-area width.
int previousButtonX (ProcessorHeaderComponent& header, int width)
{
    header.setSize (width, 48);
    return header.getPreviousPresetButton().getX();
}
} // namespace

//==============================================================================
TEST (ProcessorHeaderComponentLayoutTest, WithoutThemeUsesMarginEightAndNameWidthFortyEight)
{
    juce::LookAndFeel_V4 plain;
    ProcessorHeaderComponent header;
    header.setLookAndFeel (&plain);

    // Under the plain look the name area is max(48 + 96, (1200 - 520) / 2) = 340 at 1200 wide,
    // giving 348. At 800 wide it is max(144, 140) = 144, giving 152.
    EXPECT_EQ (previousButtonX (header, 1200), 348);
    EXPECT_EQ (previousButtonX (header, 800), 152);
    // The header was last sized 800 wide, so the menu starts at 800 - 8 - 24 = 768.
    EXPECT_EQ (header.getMenuButton().getBounds(), juce::Rectangle<int> (768, 8, 24, 24));
    EXPECT_EQ (header.getPresetSearchField().getBounds(), header.getCurrentPresetButton().getBounds());
    header.setLookAndFeel (nullptr);
}

TEST_F (ProcessorHeaderComponentTest, LayoutWithDarkThemeMakesRoomForTheNames)
{
    rimo::gui::DarkTheme theme (rimo::localization::Language::English);
    // Property 8 holds the track name, which the theme measures together with the processor name.
    processor.setProperty (8, std::string ("A rather long track name"));
    header.setLookAndFeel (&theme);

    for (const int width : { 1200, 800 })
    {
        SCOPED_TRACE (width);
        const auto names = static_cast<int> (theme.getHeaderNameWidth ("Test Processor", "A rather long track name"));
        // The rule is the same as for the plain look, but uses the theme's measured names, so a
        // long track name can push the preset controls right.
        const auto expected = 8 + std::max (names + 96, (width - 520) / 2);
        EXPECT_EQ (previousButtonX (header, width), expected);
    }

    header.setLookAndFeel (nullptr);
}

//==============================================================================
TEST_F (ProcessorHeaderComponentTest, UndoAndRedoStepThroughTheSettingsManager)
{
    // Pushing an undo state records the 0 dB state before the change to 12 dB, giving one step to
    // undo.
    processor.pushUndoState();
    setGain (12.0f);

    click (header.getUndoButton());
    EXPECT_FLOAT_EQ (gain(), 0.0f);
    click (header.getRedoButton());
    EXPECT_FLOAT_EQ (gain(), 12.0f);
    // Nothing is left to redo, so the second redo keeps 12 dB.
    click (header.getRedoButton());
    EXPECT_FLOAT_EQ (gain(), 12.0f);
}

TEST_F (ProcessorHeaderComponentTest, ABComparisonSwapsOnlyFromTheOtherSide)
{
    setGain (5.0f);
    auto& a = header.getASettingsButton();
    auto& b = header.getBSettingsButton();
    EXPECT_TRUE (a.getToggleState());

    click (a);
    EXPECT_FLOAT_EQ (gain(), 5.0f) << "A while A is on changes nothing";

    click (b);
    EXPECT_FLOAT_EQ (gain(), 0.0f) << "B holds the state from before the first change";
    EXPECT_TRUE (b.getToggleState());
    EXPECT_FALSE (a.getToggleState());

    click (b);
    EXPECT_FLOAT_EQ (gain(), 0.0f) << "B while B is on changes nothing";

    click (a);
    EXPECT_FLOAT_EQ (gain(), 5.0f) << "A, B, A returns to the first state";
    EXPECT_TRUE (a.getToggleState());
}

TEST_F (ProcessorHeaderComponentTest, CopyMakesTheOtherSideEqual)
{
    setGain (5.0f);
    // Copy, pressed while A is active at 5 dB, gives B the same state. A is then changed to -3 dB,
    // so switching to B must bring back 5 dB.
    click (header.getCopyButton());
    setGain (-3.0f);

    click (header.getBSettingsButton());
    EXPECT_FLOAT_EQ (gain(), 5.0f);
}

TEST_F (ProcessorHeaderComponentTest, NextAndPreviousWrapThroughReset)
{
    // Reset, Alpha and Beta: indexes 0 to 2.
    ASSERT_EQ (processor.getNumPresets(), 3);
    auto& current = header.getCurrentPresetButton();

    // From Reset at index 0, next goes to Alpha at index 1.
    click (header.getNextPresetButton());
    EXPECT_EQ (current.getButtonText(), "Alpha");
    EXPECT_FLOAT_EQ (gain(), 3.0f);

    click (header.getNextPresetButton());
    click (header.getNextPresetButton());
    EXPECT_EQ (processor.getCurrentPresetIndex(), 0) << "next on the last entry is Reset";
    EXPECT_EQ (current.getButtonText(), "Reset");
    EXPECT_FLOAT_EQ (gain(), 0.0f);

    click (header.getPreviousPresetButton());
    EXPECT_EQ (processor.getCurrentPresetIndex(), 2) << "previous on Reset is the last entry";
    EXPECT_EQ (current.getButtonText(), "Beta");
    EXPECT_FLOAT_EQ (gain(), -6.0f);
}

//==============================================================================
TEST_F (ProcessorHeaderComponentTest, SearchFiltersLoadsAndLeavesSearchMode)
{
    click (header.getSearchPresetButton());
    ASSERT_TRUE (header.isSearchMode());
    EXPECT_FALSE (header.getCurrentPresetButton().isVisible());
    EXPECT_TRUE (header.getPresetSearchField().isVisible());

    auto* list = header.getResultsList();
    ASSERT_NE (list, nullptr);
    // The list is a child of the editor rather than the header, so it can extend below the
    // 48-pixel strip.
    EXPECT_EQ (list->getParentComponent(), &editor);
    // The list takes the current button's bounds with y 32 and height 240, shifted by the header's
    // position into editor coordinates; here the header sits at 0, 0.
    EXPECT_EQ (list->getBounds(), header.getCurrentPresetButton().getBounds().withY (32).withHeight (240) + header.getPosition());

    auto& field = header.getPresetSearchField();
    field.setText ("ET", false);
    // setText with false sends no change notification, so the handler is called by hand to run the
    // search.
    header.textEditorTextChanged (field);
    ASSERT_EQ (header.getNumRows(), 2) << "Reset and Beta contain et";
    EXPECT_EQ (header.getSearchResults()[1].second, "Beta");

    // Row 1 of the two rows Reset and Beta.
    header.chooseSearchResult (1);
    EXPECT_FLOAT_EQ (gain(), -6.0f);
    EXPECT_EQ (header.getCurrentPresetButton().getButtonText(), "Beta");
    EXPECT_TRUE (header.isSearchMode()) << "the list goes only after its click returned";

    // Running the loop delivers the deferred exit from search mode: the list is removed and the
    // field is swapped back for the button.
    rimo::test::runMessageLoop (20);
    EXPECT_FALSE (header.isSearchMode());
    EXPECT_EQ (header.getResultsList(), nullptr);
    EXPECT_TRUE (header.getCurrentPresetButton().isVisible());
    EXPECT_FALSE (header.getPresetSearchField().isVisible());
}

TEST_F (ProcessorHeaderComponentTest, SearchResultResetLoadsTheDefaults)
{
    setGain (9.0f);
    click (header.getSearchPresetButton());
    auto& field = header.getPresetSearchField();
    field.setText ("res", false);
    header.textEditorTextChanged (field);
    ASSERT_EQ (header.getNumRows(), 1);
    // Reset's row carries the manager's resetPresetPath instead of a file path.
    EXPECT_EQ (header.getSearchResults()[0].first, rimo::ProcessorSettingsManager::resetPresetPath);

    header.chooseSearchResult (0);
    EXPECT_FLOAT_EQ (gain(), 0.0f);
    EXPECT_EQ (processor.getCurrentPresetIndex(), 0);
    rimo::test::runMessageLoop (20);
    EXPECT_FALSE (header.isSearchMode());
}

TEST_F (ProcessorHeaderComponentTest, SearchResultLoadsLikeTheMenuUndoablyAndNextGoesOnFromIt)
{
    setGain (9.0f);
    const auto undoSteps = processor.getNumUndoStates();
    click (header.getSearchPresetButton());
    auto& field = header.getPresetSearchField();
    field.setText ("alp", false);
    header.textEditorTextChanged (field);
    ASSERT_EQ (header.getNumRows(), 1);

    header.chooseSearchResult (0);
    EXPECT_FLOAT_EQ (gain(), 3.0f);
    EXPECT_EQ (processor.getCurrentPresetIndex(), 1);
    // A search result is loaded undoably, adding exactly one undo step.
    EXPECT_EQ (processor.getNumUndoStates(), undoSteps + 1);

    processor.undo();
    EXPECT_FLOAT_EQ (gain(), 9.0f) << "the settings before the search are not lost";

    // Redo reloads Alpha, and next then moves on to Beta, so stepping continues from the preset
    // chosen in the search.
    processor.redo();
    click (header.getNextPresetButton());
    EXPECT_EQ (header.getCurrentPresetButton().getButtonText(), "Beta");
    EXPECT_FLOAT_EQ (gain(), -6.0f);
}

TEST_F (ProcessorHeaderComponentTest, SearchButtonTogglesBack)
{
    click (header.getSearchPresetButton());
    click (header.getSearchPresetButton());

    EXPECT_FALSE (header.isSearchMode());
    EXPECT_EQ (header.getResultsList(), nullptr);
    // The list is looked up by its component id. A null result means it was removed from the
    // editor, not merely hidden.
    EXPECT_EQ (editor.findChildWithID ("presetSearchResults"), nullptr);
    EXPECT_TRUE (header.getCurrentPresetButton().isVisible());
    EXPECT_FALSE (header.getPresetSearchField().isVisible());
}

TEST (ProcessorHeaderComponentSearchTest, BareHeaderSearchesWithoutList)
{
    ProcessorHeaderComponent header;
    // With no editor there is no parent for a list, so search mode starts without one, and
    // choosing row 0 still ends search mode once the loop runs.
    header.buttonClicked (&header.getSearchPresetButton());

    EXPECT_TRUE (header.isSearchMode());
    EXPECT_EQ (header.getResultsList(), nullptr);
    header.chooseSearchResult (0);
    rimo::test::runMessageLoop (20);
    EXPECT_FALSE (header.isSearchMode());
}

//==============================================================================
TEST_F (ProcessorHeaderComponentTest, DisplayMenuContents)
{
    header.addCustomMenuItem (7, "Custom", false, true);
    // The custom item is registered before buildMenu, which must run before getDisplayMenu is
    // read.
    header.buildMenu();

    std::vector<std::string> lines;
    // Each menu item becomes one line: its kind or id, its text, and markers for a custom
    // component, a disabled state and a tick.
    for (juce::PopupMenu::MenuItemIterator it (header.getDisplayMenu()); it.next();)
    {
        const auto& item = it.getItem();
        lines.push_back ((item.isSectionHeader ? "header " : item.isSeparator ? "separator"
                                                                              : std::to_string (item.itemID) + " ")
                         + item.text.toStdString() + (item.customComponent != nullptr ? " custom" : "")
                         + (item.isEnabled ? "" : " disabled") + (item.isTicked ? " ticked" : ""));
    }

    // Item 7 was added with the arguments false and true, and it shows as disabled and ticked.
    EXPECT_EQ (lines, (std::vector<std::string> { "header UI Scaling", "100 UI Scaling custom", "separator",
                                                  "7 Custom disabled ticked", "separator", "8194 Help...",
                                                  "8196 Show Preferences...", "separator", "8193 About Test Processor..." }));
}

TEST_F (ProcessorHeaderComponentTest, DismissedMenuStillAppliesTheScale)
{
    RecordingHeaderListener listener;
    header.addListener (&listener);
    // The 1.25 factor differs from the stored 100, so the effect of the menu result can be seen.
    juce::Desktop::getInstance().setGlobalScaleFactor (1.25f);
    header.buildMenu();
    editor.setProperty (rimo::audio::ProcessorUI::uiScalingPropertyId, 100, false);
    // Clearing the recorded widths leaves only the layouts caused by handleMenuResult.
    editor.widths.clear();

    // Result 0 is what a dismissed menu gives. The listener still receives it, and the scale
    // property becomes the global factor times 100: 1.25 gives 125.
    header.handleMenuResult (0);

    EXPECT_EQ (listener.items, (std::vector<int> { 0 }));
    EXPECT_EQ (editor.getProperty<std::int32_t> (rimo::audio::ProcessorUI::uiScalingPropertyId), 125);
    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.25f);
    EXPECT_EQ (editor.widths, (std::vector<int> { 1199, 1200 })) << "the width is nudged so the editor lays out again";
    header.removeListener (&listener);
}

TEST_F (ProcessorHeaderComponentTest, MenuResultsReachTheirTargets)
{
    // The launcher records command lines and requests, so the test can check what help and the
    // logo ask for.
    rimo::test::ScopedLauncher launcher;
    RecordingHeaderListener listener;
    header.addListener (&listener);

    folder.write ("common/Rimo Digital/Test Processor/Help/TestProcessor_en.html", "<html/>");
    // An executable named xdg-open is put in a bin folder on the search path. Help is then
    // expected to run it with that program's full path followed by the help file's full path.
    folder.write ("bin/xdg-open", "#!/bin/sh\n").setExecutePermission (true);
    const rimo::test::ScopedSearchPath path (folder.get().getChildFile ("bin").getFullPathName().toStdString());
    header.handleMenuResult (ProcessorHeaderComponent::helpItemId);
    EXPECT_EQ (launcher.getCommandLines(),
               (std::vector<std::vector<std::string>> {
                   { folder.get().getChildFile ("bin/xdg-open").getFullPathName().toStdString(),
                     folder.get().getChildFile ("common/Rimo Digital/Test Processor/Help/TestProcessor_en.html").getFullPathName().toStdString() } }));

    // The preferences item must leave the editor with a visible preferences editor.
    header.handleMenuResult (ProcessorHeaderComponent::preferencesItemId);
    ASSERT_NE (editor.getPreferencesEditor(), nullptr);
    EXPECT_TRUE (editor.getPreferencesEditor()->isVisible());

    // 42 is not a built-in item, so it is passed on to listeners.
    header.handleMenuResult (42);
    EXPECT_EQ (listener.items, (std::vector<int> { 42 }));

    // The listener leaves handled false, so the header opens its own about window, titled with the
    // processor name.
    header.handleMenuResult (ProcessorHeaderComponent::aboutItemId);
    EXPECT_EQ (listener.aboutRequests, 1);
    auto* window = header.getAboutWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "About Test Processor");
    EXPECT_NE (dynamic_cast<rimo::gui::AboutDialog*> (window->getContentComponent()), nullptr);
    // Hiding the window is enough: the header then closes it on the message loop.
    window->setVisible (false);
    rimo::test::runMessageLoopUntil ([&] { return header.getAboutWindow() == nullptr; });
    EXPECT_EQ (header.getAboutWindow(), nullptr) << "a hidden about window closes";
    header.removeListener (&listener);
}

TEST_F (ProcessorHeaderComponentTest, HelpWithoutAHelpFileSaysSoInsteadOfStartingAnything)
{
    rimo::test::ScopedLauncher launcher;
    auto& modals = *juce::ModalComponentManager::getInstance();
    // No modal component exists at the start, so the one counted below is the help message.
    ASSERT_EQ (modals.getNumModalComponents(), 0);

    header.handleMenuResult (ProcessorHeaderComponent::helpItemId);

    EXPECT_TRUE (launcher.getCommandLines().empty());
    ASSERT_EQ (modals.getNumModalComponents(), 1);
    auto* message = dynamic_cast<juce::AlertWindow*> (modals.getModalComponent (0));
    ASSERT_NE (message, nullptr);
    EXPECT_EQ (message->getName(), "Help");
    // Dismissing the alert and looping until no modal remains keeps it from staying open into
    // later tests.
    message->exitModalState (0);
    EXPECT_TRUE (rimo::test::runMessageLoopUntil ([&modals] { return modals.getNumModalComponents() == 0; }));
}

TEST_F (ProcessorHeaderComponentTest, AboutHandledByListenerShowsNoDialog)
{
    RecordingHeaderListener listener;
    listener.handlesAbout = true;
    header.addListener (&listener);

    header.handleMenuResult (ProcessorHeaderComponent::aboutItemId);

    EXPECT_EQ (listener.aboutRequests, 1);
    EXPECT_EQ (header.getAboutWindow(), nullptr);
    header.removeListener (&listener);
}

TEST_F (ProcessorHeaderComponentTest, LogoOpensTheMakersPage)
{
    rimo::test::ScopedLauncher launcher;
    click (header.getLogoButton());
    // The logo passes makerWebAddress to the launcher as a request rather than as a command line.
    EXPECT_EQ (launcher.getRequests(), (std::vector<std::string> { rimo::gui::makerWebAddress }));
}

//==============================================================================
TEST_F (ProcessorHeaderComponentTest, PresetNameFromAnotherThreadArrivesThroughTheMessageLoop)
{
    // The name is set on another thread, as a host would, so the header must post the update
    // rather than change the button there.
    std::thread host ([this] { processor.setCurrentPresetName ("From the host"); });
    host.join();

    EXPECT_EQ (header.getCurrentPresetButton().getButtonText(), "Reset") << "never set off the message thread";
    // runMessageLoopUntil returns false if the name never arrives, so its result is checked.
    EXPECT_TRUE (rimo::test::runMessageLoopUntil ([this] { return header.getCurrentPresetButton().getButtonText() == "From the host"; }));
}

TEST (ProcessorHeaderComponentAttachTest, ProcessorWithoutSettingsManagerIsIgnored)
{
    // A plain TestProcessor has no settings manager. setEditor, undo, next and buildMenu must then
    // do nothing, and the button keeps Reset.
    TestProcessor processor;
    TestEditor editor (&processor);
    ProcessorHeaderComponent header;

    header.setEditor (&editor);
    header.buttonClicked (&header.getUndoButton());
    header.buttonClicked (&header.getNextPresetButton());
    header.buildMenu();
    EXPECT_EQ (header.getCurrentPresetButton().getButtonText(), "Reset");
}

TEST (ProcessorHeaderComponentAttachTest, NamePostedForAGoneHeaderDoesNothing)
{
    ManagedProcessor processor;
    {
        TestEditor editor (&processor);
        ProcessorHeaderComponent header;
        header.setEditor (&editor);
        // The name is posted while the header exists, but header and editor are destroyed before
        // the loop runs. The test passes if delivering the post afterwards returns without
        // touching the header.
        std::thread host ([&] { header.presetNameChanged ("Late"); });
        host.join();
    }
    rimo::test::runMessageLoop (20);
}

//==============================================================================
TEST (ProcessorHeaderComponentLookTest, WithoutThemePaintsOnlyItsStrip)
{
    constexpr int width = 800;
    juce::LookAndFeel_V4 plain;
    ProcessorHeaderComponent header;
    header.setLookAndFeel (&plain);
    header.setSize (width, 48);

    const auto image = rimo::test::render (header);
    rimo::test::saveForViewing (image, "ProcessorHeader-plain");
    header.setLookAndFeel (nullptr);

    // The component is 48 pixels tall but painted only above paintedHeight. The probes check, at
    // the left, middle and right, that the last painted row is white and that y 44 below it is
    // transparent.
    const auto lastStripRow = ProcessorHeaderComponent::paintedHeight - 1;
    const struct
    {
        const char* what;
        int y;
        juce::Colour expected;
    } probes[] = {
        { "the strip's last row", lastStripRow, juce::Colours::white },
        { "below the strip", 44, juce::Colours::transparentBlack },
    };

    for (const auto& probe : probes)
        for (const int x : { 0, width / 2, width - 1 })
            EXPECT_TRUE (rimo::test::isNear (image.getPixelAt (x, probe.y), probe.expected, 0)) << probe.what << " at x " << x;
}

TEST_F (ProcessorHeaderComponentTest, RendersWithTheDarkTheme)
{
    struct Case
    {
        const char* file;
        int width;
        std::string trackName;
    };

    const std::vector<Case> cases {
        { "ProcessorHeader-680", 680, {} },
        { "ProcessorHeader-680-track", 680, "Lead Vocals" },
        { "ProcessorHeader-1200", 1200, {} },
        { "ProcessorHeader-1200-track", 1200, "Lead Vocals" },
    };

    rimo::gui::DarkTheme theme (rimo::localization::Language::English);
    editor.setLookAndFeel (&theme);
    const juce::Colour trackColour (0xff30a0e0);
    // Property 9 holds the track colour as an ARGB Variant. Property 8 holds the track name and is
    // cleared with an empty Variant for cases that have none.
    processor.setProperty (9, Variant (trackColour.getARGB()), false);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);

        if (c.trackName.empty())
            processor.setProperty (8, Variant(), false);
        else
            processor.setProperty (8, c.trackName);

        header.setBounds (0, 0, c.width, 48);
        // The layout is redone after the track name changes, because the theme's name width feeds
        // the name area.
        header.updateLayout();
        const auto image = rimo::test::render (header);
        rimo::test::saveForViewing (image, c.file);

        // The background is sampled 2 pixels from the top at the centre.
        const auto background = image.getPixelAt (c.width / 2, 2);
        const auto currentPreset = header.getCurrentPresetButton().getBounds().getCentre();
        EXPECT_NE (image.getPixelAt (currentPreset.x, currentPreset.y + 8), background) << "the preset button is drawn";
        EXPECT_EQ (header.getMenuButton().getRight(), c.width - 8);

        if (! c.trackName.empty())
        {
            // A pixel at x 54, y 28 must match the track colour within a tolerance of 8.
            EXPECT_TRUE (rimo::test::isNear (image.getPixelAt (54, 28), trackColour, 8)) << "the track mark";
        }
    }

    editor.setLookAndFeel (nullptr);
}

// A typeface without CJK glyphs draws the same empty box for each: the name with
// two CJK characters swapped would then draw the same picture.
TEST_F (ProcessorHeaderComponentTest, DrawsTheCjkCharactersOfAPresetNameInAnEnglishEditor)
{
    const juce::File cjkFont ("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    // The test needs the system's CJK font file and fails with this message when it is absent.
    ASSERT_TRUE (cjkFont.existsAsFile()) << "fonts-noto-cjk is not installed";
    const auto typefaces = folder.get().getChildFile ("common/Rimo Digital/Typefaces");
    typefaces.createDirectory();
    // The font is copied under the theme's regular typeface file name into the test's Typefaces
    // folder.
    cjkFont.copyFileTo (typefaces.getChildFile (rimo::gui::BaseTheme::regularTypefaceFileName));

    // As the plug-in installs it: fonts find their typefaces through the default look.
    rimo::gui::DarkTheme theme (rimo::localization::Language::English);
    juce::LookAndFeel::setDefaultLookAndFeel (&theme);
    // The typeface cache is cleared after the default look changes, so fonts are resolved again.
    // It is cleared once more at the end, so later tests do not keep this typeface.
    juce::Typeface::clearTypefaceCache();
    header.setBounds (0, 0, 680, 48);
    header.updateLayout();

    const auto renderWithName = [this] (const char* utf8Name) {
        const juce::String name (juce::CharPointer_UTF8 { utf8Name });
        processor.setCurrentPresetName (name);
        // The name is applied on the message loop, so each render waits until the button shows it.
        EXPECT_TRUE (rimo::test::runMessageLoopUntil ([&] { return header.getCurrentPresetButton().getButtonText() == name; }));
        return rimo::test::render (header);
    };

    // "Größe Ω 日本" and "Größe Ω 本日".
    const auto inOrder = renderWithName ("Gr\xc3\xb6\xc3\x9f"
                                         "e \xce\xa9 \xe6\x97\xa5\xe6\x9c\xac");
    const auto swapped = renderWithName ("Gr\xc3\xb6\xc3\x9f"
                                         "e \xce\xa9 \xe6\x9c\xac\xe6\x97\xa5");
    rimo::test::saveForViewing (inOrder, "ProcessorHeader-680-cjk-preset");
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();

    const auto button = header.getCurrentPresetButton().getBounds();
    auto differing = 0;

    // Counts the button's pixels that differ between the two renders; more than 50 means the two
    // CJK characters were drawn as distinct glyphs.
    for (auto y = button.getY(); y < button.getBottom(); ++y)
        for (auto x = button.getX(); x < button.getRight(); ++x)
            differing += inOrder.getPixelAt (x, y) != swapped.getPixelAt (x, y) ? 1 : 0;

    EXPECT_GT (differing, 50) << "the CJK characters draw as the same glyph";
}
