/*
 * Exercises the editor base through RecordingEditor, which records the parameter changes,
 * refreshes and layouts it receives. In most tests it is attached to a ManagedTestProcessor, whose
 * own setting shows up on the preferences page. The tests write UI properties and then check the
 * bounds, the minimum size, the global scale and the values written back. They also check that
 * processor settings pass through, that notifications reach the editor only on the message thread,
 * and how the preferences rows and page are built. The desktop scale factor and the UI language
 * are process-wide, so the fixture restores both after each test. Tests that expect queued
 * notifications pump the message loop themselves.
 */
#include "gui/editorbase/ProcessorUI.h"

#include "framework/representations/MultipleChoiceRepresentation.h"
#include "framework/values/GlobalProperties.h"
#include "gui/properties/PropertyEditor.h"
#include "gui/themes/DarkTheme.h"

#include "tests/gui/EditorTestSupport.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ScopedPresetFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace rimo;
using rimo::audio::ProcessorUI;
using rimo::test::ManagedTestProcessor;
using rimo::test::RecordingEditor;
using rimo::test::TestProcessor;

namespace
{
/** Puts the process-wide UI scale and language back after a test. */
class ScopedUiState
{
public:
    // Members are destroyed in reverse order and uiState is declared first, so this runs after the
    // fixture's editor and processor are gone. Cancelling modal components removes any language
    // notice a test opened, and the short message loop gives queued messages from them a chance to
    // run before the next test.
    ~ScopedUiState()
    {
        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
        getGlobalProperties().setProperty (globalProperty::uiLanguage, language, false);
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        test::runMessageLoop (20);
    }

private:
    // Captured when the guard is built, before the test can change the language, and written back
    // by the destructor.
    Variant language = getGlobalProperties().getVariant (globalProperty::uiLanguage);
};

// Counts modal components across the whole process, which is how the language tests see the notice
// appear.
int numModalComponents()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}
}

// The editor is built after the processor it points to and destroyed before it, and uiState
// outlives both.
class ProcessorUITest : public ::testing::Test
{
protected:
    const ScopedUiState uiState;
    const test::ScopedPresetFolders folders;
    ManagedTestProcessor processor;
    RecordingEditor editor { &processor };
};

TEST_F (ProcessorUITest, ConstructionWritesTheDefaultsAndTakesTheProcessorsName)
{
    EXPECT_EQ (editor.getName(), "Test Processor");
    EXPECT_EQ (editor.getProperty<std::int32_t> (ProcessorUI::widthPropertyId), 0);
    EXPECT_EQ (editor.getProperty<std::int32_t> (ProcessorUI::heightPropertyId), 0);
    EXPECT_TRUE (editor.getProperty<bool> (ProcessorUI::enableTooltipsPropertyId));
    EXPECT_EQ (editor.getProperty<std::int32_t> (ProcessorUI::uiScalingPropertyId), 100);
    EXPECT_EQ (editor.getProperty<localization::Language> (ProcessorUI::languagePropertyId), localization::getCurrentLanguage());
    EXPECT_EQ (numModalComponents(), 0);
}

TEST_F (ProcessorUITest, PropertyWritesTakeEffect)
{
    // Total bounds of all displays; the capping cases expect the width or height to stop at this
    // size.
    const auto desktop = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);

    struct Case
    {
        const char* name;
        bool resizable;
        std::int32_t id;
        Variant value;
        juce::Rectangle<int> expectedBounds;
        float expectedScale;
        std::int32_t expectedScaling;
    };

    // Each case starts from a 680 by 424 editor whose first layout fixed that size as the minimum,
    // so 100 or 0 gives 680 or 424, while 900 grows the width. Scaling 150 sets the global scale
    // to 1.5 and leaves the bounds alone, while 49, 201 or a float leave scaling at 100. Id 4101
    // is above 4100, the highest UI id in the persistent list, and below 8192, where forwarding
    // starts.
    const Case cases[] = {
        { "width below the minimum gives the minimum", true, ProcessorUI::widthPropertyId, Variant (std::int32_t { 100 }), { 0, 0, 680, 424 }, 1.0f, 100 },
        { "height 0 gives the minimum", true, ProcessorUI::heightPropertyId, Variant (std::int32_t { 0 }), { 0, 0, 680, 424 }, 1.0f, 100 },
        { "larger width applies", true, ProcessorUI::widthPropertyId, Variant (std::int32_t { 900 }), { 0, 0, 900, 424 }, 1.0f, 100 },
        { "width beyond the desktop is capped", true, ProcessorUI::widthPropertyId, Variant (std::int32_t { 100000 }), { 0, 0, desktop.getWidth(), 424 }, 1.0f, 100 },
        { "height beyond the desktop is capped", true, ProcessorUI::heightPropertyId, Variant (std::int32_t { 100000 }), { 0, 0, 680, desktop.getHeight() }, 1.0f, 100 },
        { "a width that is no int keeps the width", true, ProcessorUI::widthPropertyId, Variant ("wide"), { 0, 0, 680, 424 }, 1.0f, 100 },
        { "not resizable: width stays", false, ProcessorUI::widthPropertyId, Variant (std::int32_t { 900 }), { 0, 0, 680, 424 }, 1.0f, 100 },
        { "150 % scaling", true, ProcessorUI::uiScalingPropertyId, Variant (std::int32_t { 150 }), { 0, 0, 680, 424 }, 1.5f, 150 },
        { "50 % scaling", true, ProcessorUI::uiScalingPropertyId, Variant (std::int32_t { 50 }), { 0, 0, 680, 424 }, 0.5f, 50 },
        { "scaling below 50 % falls back to 100", true, ProcessorUI::uiScalingPropertyId, Variant (std::int32_t { 49 }), { 0, 0, 680, 424 }, 1.0f, 100 },
        { "scaling above 200 % falls back to 100", true, ProcessorUI::uiScalingPropertyId, Variant (std::int32_t { 201 }), { 0, 0, 680, 424 }, 1.0f, 100 },
        { "scaling that is no int gives 100 %", true, ProcessorUI::uiScalingPropertyId, Variant (1.5f), { 0, 0, 680, 424 }, 1.0f, 100 },
        { "an id between 4101 and 8191 does nothing", true, 4101, Variant (std::int32_t { 150 }), { 0, 0, 680, 424 }, 1.0f, 100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh processor and editor per case keep one case's writes from carrying into the
        // next. The global scale is reset because it is process-wide and the scaling cases change
        // it.
        ManagedTestProcessor otherProcessor;
        RecordingEditor fresh (&otherProcessor);
        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
        fresh.setSize (680, 424);
        // Set before the write, so the not-resizable case sees a fixed size.
        fresh.setResizable (c.resizable);
        fresh.setProperty (c.id, c.value, true);

        EXPECT_EQ (fresh.getBounds(), c.expectedBounds);
        EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), c.expectedScale);
        EXPECT_EQ (fresh.getProperty<std::int32_t> (ProcessorUI::uiScalingPropertyId, -1), c.expectedScaling);
        // After every write the width and height properties must match the real size, so a clamped
        // or capped value is written back; for example, a width of 100 comes back as 680.
        EXPECT_EQ (fresh.getProperty<std::int32_t> (ProcessorUI::widthPropertyId), fresh.getWidth());
        EXPECT_EQ (fresh.getProperty<std::int32_t> (ProcessorUI::heightPropertyId), fresh.getHeight());
    }
}

TEST_F (ProcessorUITest, BeforeTheFirstLayoutASizeAppliesAsItIs)
{
    // No setSize has run yet, so there is no minimum and 300 by 200 is kept, although it is
    // smaller than the 680 by 424 the other tests lay out first.
    editor.setProperty (ProcessorUI::widthPropertyId, std::int32_t { 300 }, true);
    editor.setProperty (ProcessorUI::heightPropertyId, std::int32_t { 200 }, true);
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 300, 200));
}

TEST_F (ProcessorUITest, ProcessorSettingsAreForwarded)
{
    // Ids from 8192 up go to the processor, through both the three-argument and the two-argument
    // setProperty.
    editor.setProperty (8192, std::int32_t { 42 }, true);
    EXPECT_EQ (processor.getProperty<std::int32_t> (8192), 42);

    editor.setProperty (9000, std::string ("text"));
    EXPECT_EQ (processor.getProperty<std::string> (9000), "text");
}

TEST_F (ProcessorUITest, TheFirstLayoutFixesTheMinimumAndTheSizeADoubleClickRestores)
{
    // The first setSize is the first layout: it fixes 680 by 424 as the minimum and as the size a
    // double-click restores. The second only resizes.
    editor.setSize (680, 424);
    editor.setSize (900, 500);

    auto& constrainer = editor.getConstrainer();
    EXPECT_EQ (constrainer.getMinimumWidth(), 680);
    EXPECT_EQ (constrainer.getMinimumHeight(), 424);

    // The resize corner is expected as the first child, in the bottom-right 16 by 16 square: 900 -
    // 16 = 884 and 500 - 16 = 484.
    auto* corner = editor.getChildComponent (0);
    ASSERT_NE (dynamic_cast<juce::ResizableCornerComponent*> (corner), nullptr);
    EXPECT_EQ (corner->getBounds(), juce::Rectangle<int> (884, 484, 16, 16));

    // A double-click on the corner reaches the editor through its grip listener.
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    // A click count of 2 makes this a double-click; the corner is both the event component and the
    // originator.
    const juce::MouseEvent doubleClick (mouse, { 8.0f, 8.0f }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, corner, corner, now, { 8.0f, 8.0f }, now, 2, false);
    // The listener is built here around the editor, so only its double-click handling is under
    // test.
    ProcessorUI::ResizeGripMouseListener (editor).mouseDoubleClick (doubleClick);
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 680, 424));
}

TEST_F (ProcessorUITest, ChangesFromOthersArriveOnceOnTheMessageThreadAndOwnChangesNever)
{
    // A nullptr source marks a change made by someone else. The mode change names the editor
    // itself as its source and must never come back to it.
    processor.setParameterValue (TestProcessor::gainIndex, 3.0f, nullptr, true);
    processor.setParameterValue (TestProcessor::modeIndex, 2.0f, &editor, true);
    // Nothing is delivered synchronously; changes wait for the message thread.
    EXPECT_TRUE (editor.changes.empty());

    test::runMessageLoop (20);
    ASSERT_EQ (editor.changes.size(), 1u);
    EXPECT_EQ (editor.changes[0].first, TestProcessor::gainIndex);
    EXPECT_FLOAT_EQ (editor.changes[0].second, 3.0f);

    // A state load also waits for the message thread and then gives exactly one refresh.
    processor.notifyStateLoaded();
    EXPECT_EQ (editor.refreshes, 0);
    test::runMessageLoop (20);
    EXPECT_EQ (editor.refreshes, 1);
}

TEST_F (ProcessorUITest, NotificationsFromAnotherThreadWhileEditorsComeAndGo)
{
    std::atomic<bool> running { true };
    // Values cycle from -20 to 19, and every pass also reports a state load, racing against
    // editors created and destroyed on the message thread.
    std::thread automation ([&] {
        // Paced, so the message loop can empty the queue between rounds.
        for (auto i = 0; running; ++i)
        {
            processor.setParameterValue (TestProcessor::gainIndex, static_cast<float> (i % 40 - 20), nullptr, true);
            processor.notifyStateLoaded();
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
    });

    auto received = 0;

    for (auto round = 0; round < 50; ++round)
    {
        // Each round's editor is destroyed while notifications may still be queued for it.
        auto transient = std::make_unique<RecordingEditor> (&processor);
        // Long enough for a poll: changes from other threads wait for one.
        test::runMessageLoop (ProcessorUI::refreshIntervalMs + 5);
        // Sums what each editor got in its lifetime; over 50 rounds at least one delivery must
        // have happened.
        received += transient->refreshes + static_cast<int> (transient->changes.size());
        transient.reset();
    }

    // Stopping and joining first means nothing new is posted while the leftovers drain.
    running = false;
    automation.join();

    // What was still queued for the destroyed editors arrives now and does nothing.
    test::runMessageLoop (50);
    EXPECT_GT (received, 0);
}

// Host automation from another thread: however many changes come before the
// message thread refreshes, one refresh takes them, one call per parameter with its
// last value; nothing is delivered before it.
TEST_F (ProcessorUITest, ABurstFromAnotherThreadArrivesAsOneRefreshWithTheLastValues)
{
    // The two passes end on different values. For round 1000, gain is 1000 % 40 - 20 + burst,
    // giving -19 and then -18, and enabled is (1000 + burst) % 2, giving 1 and then 0.
    for (const int burst : { 1, 2 })
    {
        editor.changes.clear();
        std::thread automation ([this, burst] {
            for (int round = 1; round <= 1000; ++round)
            {
                processor.setParameterValue (TestProcessor::gainIndex, static_cast<float> (round % 40 - 20 + burst), nullptr, true);
                processor.setParameterValue (TestProcessor::enabledIndex, static_cast<float> ((round + burst) % 2), nullptr, true);
            }
        });
        // All 2000 writes finish before the message loop runs, so whatever arrives must be their
        // combined result.
        automation.join();
        EXPECT_TRUE (editor.changes.empty()) << burst;

        ASSERT_TRUE (test::runMessageLoopUntil ([this] { return ! editor.changes.empty(); })) << burst;
        // Keeps pumping for three more poll intervals so that any second delivery would show up in
        // changes before the comparison.
        test::runMessageLoop (3 * ProcessorUI::refreshIntervalMs);

        const std::vector<std::pair<std::int32_t, float>> lastValues {
            { TestProcessor::gainIndex, static_cast<float> (1000 % 40 - 20 + burst) },
            { TestProcessor::enabledIndex, static_cast<float> ((1000 + burst) % 2) },
        };
        EXPECT_EQ (editor.changes, lastValues) << burst;
        // refreshes counts full refreshes, which state loads cause; a burst of parameter changes
        // must leave it at 0.
        EXPECT_EQ (editor.refreshes, 0) << burst;
    }
}

TEST_F (ProcessorUITest, ControlsAreFoundAndHighlightedByParameterName)
{
    gui::DarkTheme theme (localization::Language::English);
    editor.setLookAndFeel (&theme);

    juce::Slider gain ("Gain");
    juce::ToggleButton mode ("Mode");
    juce::TextButton enabled ("Enabled");
    juce::Label other ("Other");

    for (auto* child : std::initializer_list<juce::Component*> { &gain, &mode, &enabled, &other })
        editor.addAndMakeVisible (child);

    // Controls are matched to parameters by component name: Gain is 0, Mode 1 and Enabled 2. A
    // name with no parameter, or null, gives -1.
    EXPECT_EQ (editor.getControlParameterIndex (&gain), 0);
    EXPECT_EQ (editor.getControlParameterIndex (&mode), 1);
    EXPECT_EQ (editor.getControlParameterIndex (&enabled), 2);
    EXPECT_EQ (editor.getControlParameterIndex (&other), -1);
    EXPECT_EQ (editor.getControlParameterIndex (nullptr), -1);

    const auto red = juce::Colour (0xffff0000);
    // Each kind of control gets the colour in its own slot: the slider's rotary fill, the toggle's
    // text, and both text colours of the text button.
    editor.setControlHighlight (0, true, red);
    editor.setControlHighlight (1, true, red);
    editor.setControlHighlight (2, true, red);
    EXPECT_EQ (gain.findColour (juce::Slider::rotarySliderFillColourId), red);
    EXPECT_EQ (mode.findColour (juce::ToggleButton::textColourId), red);
    EXPECT_EQ (enabled.findColour (juce::TextButton::textColourOnId), red);
    EXPECT_EQ (enabled.findColour (juce::TextButton::textColourOffId), red);

    // Switching the highlight off is checked against the theme's colours.
    editor.setControlHighlight (0, false, red);
    editor.setControlHighlight (2, false, red);
    EXPECT_EQ (gain.findColour (juce::Slider::rotarySliderFillColourId), theme.findColour (juce::Slider::rotarySliderFillColourId));
    EXPECT_EQ (enabled.findColour (juce::TextButton::textColourOffId), theme.findColour (juce::TextButton::textColourOffId));

    // Detaches the theme before it is destroyed at the end of the test, since JUCE expects a
    // look-and-feel to outlive the components using it.
    editor.setLookAndFeel (nullptr);
}

TEST_F (ProcessorUITest, PreferencesListTheUiSettingsThenTheProcessors)
{
    std::vector<std::shared_ptr<BasePropertyRepresentation>> rows;
    editor.getPropertyRepresentations (rows);

    // The editor alone gives three rows: the header, the language choice and the tooltip choice.
    // The processor's setting appears only on the page, as the page test shows.
    ASSERT_EQ (rows.size(), 3u);
    EXPECT_EQ (rows[0]->getType(), BasePropertyRepresentation::headerKind);
    EXPECT_EQ (rows[0]->name, "User Interface Settings");

    const auto* languages = dynamic_cast<const MultipleChoiceRepresentation<localization::Language>*> (rows[1].get());
    ASSERT_NE (languages, nullptr);
    EXPECT_EQ (languages->propertyId, ProcessorUI::languagePropertyId);
    EXPECT_EQ (languages->name, "UI language");
    std::vector<localization::Language> offered;

    for (const auto& choice : languages->choices)
        offered.push_back (choice.second.get<localization::Language>());

    using L = localization::Language;
    // The offered languages and their order are fixed, and the label of each choice comes from
    // getLanguageName.
    EXPECT_EQ (offered, (std::vector<L> { L::English, L::German, L::French, L::Spanish, L::Italian, L::Japanese }));
    EXPECT_EQ (languages->choices[0].first, localization::getLanguageName (L::English));

    const auto* tooltips = dynamic_cast<const MultipleChoiceRepresentation<bool>*> (rows[2].get());
    ASSERT_NE (tooltips, nullptr);
    EXPECT_EQ (tooltips->propertyId, ProcessorUI::enableTooltipsPropertyId);
    ASSERT_EQ (tooltips->choices.size(), 2u);
    // The tooltip choice lists No first, holding false.
    EXPECT_EQ (tooltips->choices[0].first, "No");
    EXPECT_FALSE (tooltips->choices[0].second.get<bool>());

    // Hiding the tooltip option drops its row, which leaves the header and the language.
    editor.setTooltipOptionOffered (false);
    rows.clear();
    editor.getPropertyRepresentations (rows);
    EXPECT_EQ (rows.size(), 2u);
}

TEST_F (ProcessorUITest, PreferencesPageCoversTheEditorBelowTheHeaderAndEditsProcessorSettings)
{
    editor.setSize (680, 424);
    editor.showPreferences();

    auto* page = editor.getPreferencesEditor();
    ASSERT_NE (page, nullptr);
    EXPECT_TRUE (page->isVisible());
    // The page sits below a 40-pixel header strip and fills the rest: 424 - 40 = 384 high.
    EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 40, 680, 384));
    ASSERT_EQ (page->getElements().size(), 4u);
    // Elements 0 to 2 are the editor's rows and element 3 is the processor's setting, whose value
    // 7 is read through the editor.
    EXPECT_EQ (page->getElements()[3]->getPropertyId(), ManagedTestProcessor::settingId);
    EXPECT_EQ (editor.getProperty<std::int32_t> (ManagedTestProcessor::settingId), 7);

    // The page writes the editor's container; the editor passes it on.
    editor.setProperty (ManagedTestProcessor::settingId, std::int32_t { 9 }, true);
    EXPECT_EQ (processor.getProperty<std::int32_t> (ManagedTestProcessor::settingId), 9);

    // Shown again, the same page gets fresh rows.
    editor.setSize (700, 500);
    editor.showPreferences();
    // The page is reused and its rows are rebuilt rather than appended, so there are still 4. Its
    // bounds follow the new size: 500 - 40 = 460.
    EXPECT_EQ (editor.getPreferencesEditor(), page);
    EXPECT_EQ (page->getElements().size(), 4u);
    EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 40, 700, 460));
}

TEST_F (ProcessorUITest, AProcessorThatIsNoSettingsManagerGetsNoPreferences)
{
    // A plain TestProcessor offers no settings manager, so showPreferences must create no page.
    TestProcessor plain;
    RecordingEditor plainEditor (&plain);
    plainEditor.setSize (680, 424);
    plainEditor.showPreferences();

    EXPECT_EQ (plainEditor.getSettingsManager(), nullptr);
    EXPECT_EQ (plainEditor.getPreferencesEditor(), nullptr);
}

TEST_F (ProcessorUITest, PersistentPropertiesLeaveOutTheSizeWhenNotResizable)
{
    using Pairs = std::vector<std::pair<std::string, std::int32_t>>;
    Pairs properties;
    editor.getPersistentProperties (properties);
    // Each persistent property pairs a stored name with its id, and no language entry appears in
    // the list.
    EXPECT_EQ (properties, (Pairs { { "Width", 4096 }, { "Height", 4097 }, { "EnableTooltips", 4098 }, { "UIScaling", 4100 } }));

    // A fixed-size editor stores no size, so Width and Height drop out and the rest keep their
    // order.
    editor.setResizable (false);
    properties.clear();
    editor.getPersistentProperties (properties);
    EXPECT_EQ (properties, (Pairs { { "EnableTooltips", 4098 }, { "UIScaling", 4100 } }));
}

TEST_F (ProcessorUITest, TooltipSwitchMakesAndDeletesTheTooltipWindow)
{
    const auto tooltipWindows = [this] {
        auto count = 0;

        for (auto* child : editor.getChildren())
            count += dynamic_cast<juce::TooltipWindow*> (child) != nullptr ? 1 : 0;

        return count;
    };

    // Tooltips default to enabled, yet no window exists until the property is written.
    EXPECT_EQ (tooltipWindows(), 0);
    editor.setProperty (ProcessorUI::enableTooltipsPropertyId, Variant (true), true);
    // Enabling twice must still leave a single window.
    editor.setProperty (ProcessorUI::enableTooltipsPropertyId, Variant (true), true);
    EXPECT_EQ (tooltipWindows(), 1);
    editor.setProperty (ProcessorUI::enableTooltipsPropertyId, Variant (false), true);
    EXPECT_EQ (tooltipWindows(), 0);
}

TEST_F (ProcessorUITest, ChoosingAnotherLanguageShowsTheNoticeAndSetsTheLanguage)
{
    const auto current = localization::getCurrentLanguage();
    // Writing the language already in use shows no notice.
    editor.setProperty (ProcessorUI::languagePropertyId, current);
    EXPECT_EQ (numModalComponents(), 0);

    // German unless that is the current language, so this write always changes the language.
    const auto other = current == localization::Language::German ? localization::Language::French : localization::Language::German;
    editor.setProperty (ProcessorUI::languagePropertyId, other);
    EXPECT_EQ (localization::getCurrentLanguage(), other);
    // The notice is the one modal component; the fixture's guard cancels it and restores the
    // language.
    EXPECT_EQ (numModalComponents(), 1);
}

TEST_F (ProcessorUITest, ApplyingAUiScaleWritesTheScalingAndLaysOutAgain)
{
    editor.setSize (680, 424);
    const auto layoutsBefore = editor.layouts;
    // 1.25 is written back as 125 percent, the bounds stay 680 by 424, and the editor records two
    // more layouts.
    editor.applyUiScale (1.25f);

    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.25f);
    EXPECT_EQ (editor.getProperty<std::int32_t> (ProcessorUI::uiScalingPropertyId), 125);
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 680, 424));
    EXPECT_EQ (editor.layouts, layoutsBefore + 2);
}

TEST_F (ProcessorUITest, RendersThePreferencesPageBelowTheHeader)
{
    gui::DarkTheme theme (localization::Language::English);
    editor.setLookAndFeel (&theme);
    editor.setSize (680, 424);
    editor.showPreferences();

    // A snapshot of the whole editor at scale 1; saveForViewing keeps it for inspection.
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    test::saveForViewing (image, "PreferencesPage");

    // The header strip is left to the header; below it the page draws the theme's
    // background.
    juce::Image background (juce::Image::ARGB, 680, 384, true);
    {
        juce::Graphics g (background);
        theme.drawBackground (g, 680, 384);
    }
    EXPECT_EQ (image.getPixelAt (600, 20).getAlpha(), 0);
    // The page starts at y 40, so editor pixel (660, 300) must match background pixel (660, 260).
    EXPECT_EQ (image.getPixelAt (660, 300), background.getPixelAt (660, 260));

    editor.setLookAndFeel (nullptr);
}
