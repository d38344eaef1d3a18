/*
 * Tests the preset menu, the menu's result handling, file import and export, and the clipboard
 * copy and paste of ProcessorUI. They do this through a RecordingEditor on a ManagedTestProcessor
 * whose preset folders come from ScopedPresetFolders. describe flattens a PopupMenu into
 * comparable lines, and settingsOf takes a snapshot of a processor's values for equality checks.
 * Alerts and file dialogs are counted through the ModalComponentManager, and every test ends by
 * dismissing them. The export tests are parameterized over the names a chooser could return and
 * the overwrite answers.
 */
#include "gui/editorbase/ProcessorUI.h"

#include "framework/presets/PresetFile.h"
#include "gui/header/ProcessorHeaderComponent.h"

#include "tests/gui/EditorTestSupport.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ScopedPresetFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace rimo;
using rimo::audio::ProcessorUI;
using rimo::test::ManagedTestProcessor;
using rimo::test::RecordingEditor;
using rimo::test::TestCustomDataProcessor;
using rimo::test::TestProcessor;

namespace
{
/** The menu as lines: "header <text>", "separator", "item <id> <text>" with
        " (disabled)" when disabled, and "menu <text> [<lines>; ...]" for a sub-menu. */
std::vector<std::string> describe (const juce::PopupMenu& menu)
{
    // Sub-menus are described recursively, and their lines are joined with "; " inside brackets;
    // for example "menu Mine [item 8452 c]".
    std::vector<std::string> lines;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSectionHeader)
            lines.push_back ("header " + item.text.toStdString());
        else if (item.isSeparator)
            lines.emplace_back ("separator");
        else if (item.subMenu != nullptr)
        {
            std::string inner;

            for (const auto& line : describe (*item.subMenu))
                inner += (inner.empty() ? "" : "; ") + line;

            lines.push_back ("menu " + item.text.toStdString() + " [" + inner + "]");
        }
        else
            lines.push_back ("item " + std::to_string (item.itemID) + " " + item.text.toStdString()
                             + (item.isEnabled ? "" : " (disabled)"));
    }

    return lines;
}

// The tests expect one modal component while an error alert or a file chooser is up, and none
// otherwise.
int numModalComponents()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}

/** Closes every message box and file chooser, as the user's "Cancel" would. */
void dismissDialogs()
{
    // After cancelling, the message loop runs briefly so the work queued by the dismissals can
    // happen.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    test::runMessageLoop (20);
}

/** Parameter values, custom-data texts and preset name of a processor, to compare. */
struct Settings
{
    float gain;
    float mode;
    float enabled;
    std::vector<std::string> items;
    std::string name;

    // Floats are compared exactly; the tests expect values to come back unchanged.
    bool operator== (const Settings& other) const
    {
        return gain == other.gain && mode == other.mode && enabled == other.enabled && items == other.items && name == other.name;
    }
};

// Reads parameters 0 to 2 by raw index, writes each custom-data item as name=text, and adds the
// current preset name.
Settings settingsOf (ManagedTestProcessor& processor)
{
    std::vector<std::string> items;

    for (const auto& item : processor.items)
        items.push_back (item.name + "=" + TestCustomDataProcessor::itemText (item));

    return { processor.getParameterValue (0), processor.getParameterValue (1), processor.getParameterValue (2),
             items, processor.getCurrentPresetName().toStdString() };
}

void setValues (ManagedTestProcessor& processor, float gain, float mode, float enabled)
{
    processor.setParameterValue (TestProcessor::gainIndex, gain, nullptr, false);
    processor.setParameterValue (TestProcessor::modeIndex, mode, nullptr, false);
    processor.setParameterValue (TestProcessor::enabledIndex, enabled, nullptr, false);
}
}

/** A settings-manager processor and its editor over preset folders of their own;
    the clipboard starts empty. */
class ProcessorUIPresetsTest : public ::testing::Test
{
protected:
    ProcessorUIPresetsTest()
    {
        // With an empty clipboard the menu's paste item starts disabled, as
        // MenuListsTheFoldersThenImportAndExport expects.
        juce::SystemClipboard::copyTextToClipboard ({});
    }

    ~ProcessorUIPresetsTest() override
    {
        // Closes dialogs left open by a test, so they do not carry into the next test.
        dismissDialogs();
    }

    /** Writes a preset of the given gain under folder/relativePath; the processor's
        settings stay as they were. */
    juce::File writePreset (const juce::File& folder, const juce::String& relativePath, float gain)
    {
        // The gain is saved here and restored after writing, so creating the file leaves the
        // processor as it was.
        const auto before = processor.getParameterValue (TestProcessor::gainIndex);
        processor.setParameterValue (TestProcessor::gainIndex, gain, nullptr, false);
        const auto file = folder.getChildFile (relativePath);
        // The parent directory is created first, so nested paths such as "Mine/c.xml" can be
        // written.
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (writePresetXmlFile (*processor.createPresetXml ({}), file));
        processor.setParameterValue (TestProcessor::gainIndex, before, nullptr, false);
        return file;
    }

    void writeFactoryPresets()
    {
        // In the menu, "a" comes before "B", so the menu does not order names by raw character
        // codes.
        writePreset (folders.factoryFolder(), "a.xml", 1.0f);
        writePreset (folders.factoryFolder(), "B.xml", 2.0f);
    }

    // Declared first, so the folders exist before the processor and the editor are built and are
    // torn down after them.
    const test::ScopedPresetFolders folders;
    ManagedTestProcessor processor;
    // Declared after the processor, so it is destroyed before the processor it points to.
    RecordingEditor editor { &processor };
};

// Factory presets take IDs from 8449 in menu order, and Reset (8448) follows them. The empty user
// section is only its header. The four import and export items use 8208 to 8211, and paste is
// disabled while the clipboard is empty.
TEST_F (ProcessorUIPresetsTest, MenuListsTheFoldersThenImportAndExport)
{
    writeFactoryPresets();
    editor.buildPresetMenu();

    EXPECT_EQ (describe (editor.getPresetMenu()), (std::vector<std::string> {
                                                      "header Factory presets",
                                                      "item 8449 a",
                                                      "item 8450 B",
                                                      "item 8448 Reset",
                                                      "header User presets",
                                                      "header Import & export",
                                                      "item 8208 Save user preset file...",
                                                      "item 8209 Load user preset file...",
                                                      "separator",
                                                      "item 8210 Copy to clipboard",
                                                      "item 8211 Paste from clipboard (disabled)",
                                                  }));
}

// In the user section, file d gets 8451 and c, in sub-folder Mine, gets 8452, yet the sub-menu is
// listed first. Any clipboard text, even text that is not XML, enables paste.
TEST_F (ProcessorUIPresetsTest, UserSubFolderIsASubMenuAndAnyClipboardTextEnablesPaste)
{
    writeFactoryPresets();
    writePreset (folders.userFolder(), "Mine/c.xml", 3.0f);
    writePreset (folders.userFolder(), "d.xml", 4.0f);
    juce::SystemClipboard::copyTextToClipboard ("no XML at all");
    editor.buildPresetMenu();

    const auto lines = describe (editor.getPresetMenu());
    const std::vector<std::string> userSection (lines.begin() + 4, lines.begin() + 7);
    EXPECT_EQ (userSection, (std::vector<std::string> { "header User presets", "menu Mine [item 8452 c]", "item 8451 d" }));
    EXPECT_EQ (lines.back(), "item 8211 Paste from clipboard");
}

// A Preset node becomes an item with ID 8448 + Index (Kick, Index 3, gives 8451; Warm, Index 1,
// gives 8449). A PresetFolder child becomes a sub-menu named by its Name, and the "Unknown" node
// is skipped.
TEST (ProcessorUIPresetTreeTest, AddsFoldersAsSubMenusPresetsAsItemsAndNothingElse)
{
    juce::ValueTree folder ("PresetFolder");
    folder.setProperty ("Name", "Drums", nullptr);
    folder.appendChild (juce::ValueTree ("Preset", { { "Name", "Kick" }, { "Index", 3 } }), nullptr);

    juce::ValueTree node ("PresetFolder");
    node.appendChild (folder, nullptr);
    node.appendChild (juce::ValueTree ("Unknown", { { "Name", "Stray" }, { "Index", 9 } }), nullptr);
    node.appendChild (juce::ValueTree ("Preset", { { "Name", "Warm" }, { "Index", 1 } }), nullptr);

    juce::PopupMenu menu;
    ProcessorUI::addPresetTreeToMenu (menu, node);
    EXPECT_EQ (describe (menu), (std::vector<std::string> { "menu Drums [item 8451 Kick]", "item 8449 Warm" }));
}

// Checks every ID that leads somewhere, then IDs that must do nothing: 0, which a dismissed JUCE
// PopupMenu returns; 8212, just past the import and export items; and 8447, just below Reset.
TEST_F (ProcessorUIPresetsTest, EveryMenuIdIsHandled)
{
    writeFactoryPresets();
    editor.buildPresetMenu();

    // 8450 is factory preset B: index 2, gain 2, recorded as one undo step.
    editor.handlePresetMenuResult (8450);
    EXPECT_EQ (processor.getCurrentPresetIndex(), 2);
    EXPECT_FLOAT_EQ (processor.getParameterValue (TestProcessor::gainIndex), 2.0f);
    EXPECT_EQ (processor.getNumUndoStates(), 1u);

    editor.handlePresetMenuResult (8448);
    EXPECT_EQ (processor.getCurrentPresetIndex(), 0);
    EXPECT_FLOAT_EQ (processor.getParameterValue (TestProcessor::gainIndex), 0.0f);

    editor.handlePresetMenuResult (ProcessorUI::copyToClipboardItemId);
    EXPECT_TRUE (juce::SystemClipboard::getTextFromClipboard().contains ("<Preset"));

    processor.setParameterValue (TestProcessor::gainIndex, 5.0f, nullptr, false);
    // The clipboard holds the copy made at Reset, so pasting brings the gain back from 5 to 0.
    editor.handlePresetMenuResult (ProcessorUI::pasteFromClipboardItemId);
    EXPECT_FLOAT_EQ (processor.getParameterValue (TestProcessor::gainIndex), 0.0f);

    for (const auto id : { ProcessorUI::savePresetFileItemId, ProcessorUI::loadPresetFileItemId })
    {
        SCOPED_TRACE (id);
        editor.handlePresetMenuResult (id);
        EXPECT_EQ (numModalComponents(), 1) << "a file chooser asks";
        dismissDialogs();
    }

    const auto before = settingsOf (processor);
    const auto undoSteps = processor.getNumUndoStates();

    // None of these may change the settings or the undo count, or open a dialog.
    for (const auto id : { 0, 8212, 8447 })
    {
        editor.handlePresetMenuResult (id);
        EXPECT_EQ (settingsOf (processor), before);
        EXPECT_EQ (processor.getNumUndoStates(), undoSteps);
        EXPECT_EQ (numModalComponents(), 0);
    }
}

namespace
{
/** What the user says to the question whether an existing file may go. */
enum class OverwriteAnswer
{
    // notAsked also covers the case where the chooser itself already asked about overwriting.
    notAsked,
    no,
    yes
};

/** A file the export's chooser returned, the one preset file the user folder
        held before (or none), the user's answer, and what should follow: the file
        then holding the current settings (none) and the name the header shows. */
struct ExportCase
{
    const char* test;
    const char* chosen;
    const char* existing;
    OverwriteAnswer answer;
    const char* written;
    const char* shownName;
};

// gtest prints a parameter through this, so a failure names only the case.
void PrintTo (const ExportCase& c, std::ostream* stream)
{
    *stream << c.test;
}

// Traces: "My.Preset" gets ".xml" added, because a dot alone does not count as the extension. "MY
// LOUD.XML" is kept as typed, because the extension is matched regardless of case. "My Loud.xml"
// chosen over an existing file is written without a question. "My Loud" over "My Loud.xml" asks;
// "no" writes nothing and leaves the name at Reset.
const ExportCase exportCases[] = {
    { "TypedWithoutExtension", "My Loud", nullptr, OverwriteAnswer::notAsked, "My Loud.xml", "My Loud" },
    { "TypedWithExtension", "My Loud.xml", nullptr, OverwriteAnswer::notAsked, "My Loud.xml", "My Loud" },
    { "ExtensionInCapitals", "MY LOUD.XML", nullptr, OverwriteAnswer::notAsked, "MY LOUD.XML", "MY LOUD" },
    { "DotInTheName", "My.Preset", nullptr, OverwriteAnswer::notAsked, "My.Preset.xml", "My.Preset" },
    { "ExistingFileChosenTheChooserAsked", "My Loud.xml", "My Loud.xml", OverwriteAnswer::notAsked, "My Loud.xml", "My Loud" },
    { "ExistingFileKept", "My Loud", "My Loud.xml", OverwriteAnswer::no, nullptr, "Reset" },
    { "ExistingFileOverwritten", "My Loud", "My Loud.xml", OverwriteAnswer::yes, "My Loud.xml", "My Loud" },
};

// The first modal component as an AlertWindow, or null if there is none or it is something else.
juce::AlertWindow* shownAlert()
{
    return dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
}

std::vector<std::string> fileNamesIn (const juce::File& folder)
{
    std::vector<std::string> names;

    // Only files directly in the folder, not sub-folders; sorted, so the comparison does not
    // depend on the order the file system lists them in.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        names.push_back (file.getFileName().toStdString());

    std::sort (names.begin(), names.end());
    return names;
}
}

/** The export of a chosen file, with a header showing the current preset name and
    the settings at a gain no preset file written before holds. */
class ProcessorUIPresetsExportTest : public ProcessorUIPresetsTest, public ::testing::WithParamInterface<ExportCase>
{
protected:
    // The two gains differ, so the gain in the file shows whether the export wrote it or the
    // earlier file survived.
    static constexpr float currentGain = 7.0f;
    static constexpr float earlierGain = 1.0f;

    ProcessorUIPresetsExportTest()
    {
        // The header is tied to the editor, so its preset button shows the name the export leaves.
        header.setEditor (&editor);
        processor.setParameterValue (TestProcessor::gainIndex, currentGain, nullptr, false);
    }

    /** The gain a fresh processor has after loading file. */
    float gainIn (const juce::File& file) const
    {
        // A separate processor reads the file, so the processor under test is not touched.
        ManagedTestProcessor reader;
        EXPECT_TRUE (reader.loadPresetFile (file, {})) << file.getFullPathName();
        return reader.getParameterValue (TestProcessor::gainIndex);
    }

    /** The lines of the preset menu's user section. */
    std::vector<std::string> userSection() const
    {
        // If either header is missing, the range is empty and the comparison fails.
        const auto lines = describe (editor.getPresetMenu());
        const auto first = std::find (lines.begin(), lines.end(), "header User presets");
        const auto last = std::find (first, lines.end(), "header Import & export");
        return { first, last };
    }

    gui::ProcessorHeaderComponent header;
};

TEST_P (ProcessorUIPresetsExportTest, WritesTheFileTheUserMeantAndListsIt)
{
    const auto& c = GetParam();

    if (c.existing != nullptr)
        writePreset (folders.userFolder(), c.existing, earlierGain);

    editor.exportPresetFile (folders.userFolder().getChildFile (c.chosen));

    const bool asked = c.answer != OverwriteAnswer::notAsked;
    // The alert comes only when the case expects the question.
    ASSERT_EQ (shownAlert() != nullptr, asked) << "the question comes only for an existing file the chooser did not ask about";

    if (asked)
    {
        // Gives the answer directly, then dismisses the alert that asked.
        editor.handleOverwritePresetFileAnswer (folders.userFolder().getChildFile (c.existing), c.answer == OverwriteAnswer::yes);
        dismissDialogs();
    }

    // The folder must then hold exactly one file: the one written, or else the earlier file, left
    // untouched.
    const auto presetFileName = juce::String (c.written != nullptr ? c.written : c.existing);
    EXPECT_EQ (fileNamesIn (folders.userFolder()), (std::vector<std::string> { presetFileName.toStdString() }));

    const auto presetFile = folders.userFolder().getChildFile (presetFileName);
    EXPECT_FLOAT_EQ (gainIn (presetFile), c.written != nullptr ? currentGain : earlierGain);
    EXPECT_EQ (processor.getCurrentPresetName(), c.shownName);
    EXPECT_EQ (header.getCurrentPresetButton().getButtonText(), c.shownName);
    // With no factory presets in this fixture, a written file is user entry 1, right after Reset
    // at 0, which matches its menu ID of 8449.
    EXPECT_EQ (processor.getCurrentPresetIndex(), c.written != nullptr ? 1 : 0) << "next and previous go on from the saved entry";

    editor.buildPresetMenu();
    EXPECT_EQ (userSection(), (std::vector<std::string> { "header User presets",
                                                          "item 8449 " + presetFile.getFileNameWithoutExtension().toStdString() }));
    EXPECT_EQ (numModalComponents(), 0);
}

// Each instantiation is named after the case's test field.
INSTANTIATE_TEST_SUITE_P (ChooserResults, ProcessorUIPresetsExportTest, ::testing::ValuesIn (exportCases),
                          [] (const ::testing::TestParamInfo<ExportCase>& caseInfo) { return std::string (caseInfo.param.test); });

// Each round writes the file fresh at gain 1, then exports at gain 7. Clicking "Overwrite" must
// leave 7 in the file, and "Cancel" must leave 1.
TEST_F (ProcessorUIPresetsTest, TheOverwriteQuestionsButtonsReachTheAnswer)
{
    const struct
    {
        const char* button;
        float gainAfter;
    } cases[] = {
        { "Overwrite", 7.0f },
        { "Cancel", 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button);
        const auto file = writePreset (folders.userFolder(), "My Loud.xml", 1.0f);
        processor.setParameterValue (TestProcessor::gainIndex, 7.0f, nullptr, false);

        editor.askToOverwritePresetFile (file);
        ASSERT_NE (shownAlert(), nullptr);
        EXPECT_TRUE (shownAlert()->getDescription().contains (file.getFullPathName())) << "the question names the file";
        shownAlert()->triggerButtonClick (c.button);
        // The click's result is handled through the message loop, so the loop runs until no modal
        // component remains.
        EXPECT_TRUE (test::runMessageLoopUntil ([] { return numModalComponents() == 0; }));

        // Setting the gain to 0 before loading makes the loaded value visible either way.
        processor.setParameterValue (TestProcessor::gainIndex, 0.0f, nullptr, false);
        ASSERT_TRUE (processor.loadPresetFile (file, {}));
        EXPECT_FLOAT_EQ (processor.getParameterValue (TestProcessor::gainIndex), c.gainAfter);
    }
}

TEST_F (ProcessorUIPresetsTest, AnAnswerAfterTheEditorClosedWritesNothing)
{
    const auto file = writePreset (folders.userFolder(), "My Loud.xml", 1.0f);
    processor.setParameterValue (TestProcessor::gainIndex, 7.0f, nullptr, false);

    // An editor of its own, so it can be destroyed while its question is still open.
    auto closing = std::make_unique<RecordingEditor> (&processor);
    closing->askToOverwritePresetFile (file);
    ASSERT_NE (shownAlert(), nullptr);
    closing.reset();

    // The editor is gone by now, so the click must not write, and the file keeps gain 1.
    shownAlert()->triggerButtonClick ("Overwrite");
    EXPECT_TRUE (test::runMessageLoopUntil ([] { return numModalComponents() == 0; }));

    ASSERT_TRUE (processor.loadPresetFile (file, {}));
    EXPECT_FLOAT_EQ (processor.getParameterValue (TestProcessor::gainIndex), 1.0f);
}

TEST_F (ProcessorUIPresetsTest, AFailedExportIsShown)
{
    // A plain file used as a parent folder makes the write of y.xml fail. The name stays at Reset,
    // and an alert reports the failure.
    const auto blocker = folders.userFolder().getChildFile ("blocker");
    blocker.replaceWithText ("a file, so nothing can be written inside it");
    editor.exportPresetFile (blocker.getChildFile ("y.xml"));
    EXPECT_EQ (processor.getCurrentPresetName(), "Reset");
    EXPECT_EQ (numModalComponents(), 1);
}

// Copying and pasting carries all three parameters, the items and the preset name to a second
// processor as one undo step. Undo returns it to its fresh state: gain 0 and no items.
TEST_F (ProcessorUIPresetsTest, CopyInOneEditorPasteInAnother)
{
    setValues (processor, -6.5f, 3.0f, 0.0f);
    processor.items = { TestCustomDataProcessor::makeItem ("curve", "1 2 3") };
    processor.setCurrentPresetName ("Loud");
    editor.copySettingsToClipboard();

    ManagedTestProcessor second;
    RecordingEditor secondEditor (&second);
    secondEditor.pasteSettingsFromClipboard();

    EXPECT_EQ (settingsOf (second), settingsOf (processor));
    EXPECT_EQ (second.getNumUndoStates(), 1u);
    EXPECT_EQ (numModalComponents(), 0);

    second.undo();
    EXPECT_FLOAT_EQ (second.getParameterValue (TestProcessor::gainIndex), 0.0f);
    EXPECT_TRUE (second.items.empty());
}

TEST_F (ProcessorUIPresetsTest, PastedBytesThatAreNoUtf8AreRepairedBeforeTheyApply)
{
    setValues (processor, -6.5f, 3.0f, 0.0f);
    auto bytes = processor.createPresetXml ("NAME")->toString().toStdString();
    // 0x80 on its own is not a valid UTF-8 sequence. The paste is expected to show it as U+FFFD
    // and to keep "rme" and all 1000 B's after it.
    const std::string invalidName = "W\x80rme" + std::string (1000, 'B');
    // Puts the invalid name where the placeholder name "NAME" stood in the XML text.
    bytes.replace (bytes.find ("NAME"), 4, invalidName);

    // The bytes as JUCE's X11 clipboard keeps another application's selection.
    juce::SystemClipboard::copyTextToClipboard (juce::String::fromUTF8 (bytes.data(), (int) bytes.size()));

    ManagedTestProcessor second;
    RecordingEditor secondEditor (&second);
    secondEditor.pasteSettingsFromClipboard();

    EXPECT_FLOAT_EQ (second.getParameterValue (TestProcessor::gainIndex), -6.5f);
    EXPECT_EQ (second.getCurrentPresetName(), "W" + juce::String::charToString (0xfffd) + "rme" + juce::String::repeatedString ("B", 1000));
    EXPECT_EQ (numModalComponents(), 0);
}

// The five texts are: not XML at all, a different root element, a preset carrying another
// processor-id, a document type that declares an entity, and a Preset nested inside 100 open tags.
// Each must leave the settings and the undo count untouched and show one alert.
TEST_F (ProcessorUIPresetsTest, PastingAnythingButAPresetOfThisProcessorChangesNothingAndIsShown)
{
    auto foreign = processor.createPresetXml ("Foreign");
    auto* parameterSettings = foreign->getChildByName ("ParameterSettings");
    // Changes the processor-id on the ParameterSettings element, so the preset belongs to another
    // processor.
    parameterSettings->setAttribute ("processor-id", "{00000000-0000-0000-0000-000000000001}");

    const juce::String texts[] = {
        "not XML",
        "<Other/>",
        foreign->toString(),
        "<?xml version=\"1.0\"?><!DOCTYPE Preset [<!ENTITY e \"x\">]><Preset><ParameterSettings/><CustomData/></Preset>",
        juce::String::repeatedString ("<a>", 100) + "<Preset/>",
    };

    setValues (processor, 4.0f, 2.0f, 1.0f);
    const auto before = settingsOf (processor);

    for (const auto& text : texts)
    {
        SCOPED_TRACE (text.substring (0, 60).toStdString());
        juce::SystemClipboard::copyTextToClipboard (text);
        editor.pasteSettingsFromClipboard();

        EXPECT_EQ (settingsOf (processor), before);
        EXPECT_EQ (processor.getNumUndoStates(), 0u);
        EXPECT_EQ (numModalComponents(), 1) << "the user is told why";
        dismissDialogs();
    }
}

// Only the final ".xml" is dropped, so "Elsewhere.Preset.xml" gives the name "Elsewhere.Preset".
// The import is one undo step, and undo restores the earlier settings.
TEST_F (ProcessorUIPresetsTest, ImportRecordsAnUndoStepThenAppliesAndTakesTheFileName)
{
    const auto file = writePreset (folders.otherFolder(), "Elsewhere.Preset.xml", 9.0f);
    setValues (processor, 4.0f, 2.0f, 1.0f);
    const auto before = settingsOf (processor);

    editor.importPresetFile (file);
    EXPECT_FLOAT_EQ (processor.getParameterValue (TestProcessor::gainIndex), 9.0f);
    EXPECT_EQ (processor.getCurrentPresetName(), "Elsewhere.Preset");
    EXPECT_EQ (processor.getNumUndoStates(), 1u);

    processor.undo();
    EXPECT_EQ (settingsOf (processor), before);
}

// Where no native dialog exists, the editor's own PresetFileDialog opens modally at the host's
// scale of 2, rooted at the user folder. Choosing Loud.xml and exiting with 1 loads it and removes
// the dialog.
TEST_F (ProcessorUIPresetsTest, ImportAsksInTheToolkitsDialogAtTheEditorsScaleAndLoadsTheChoice)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "this desktop has a native file dialog";

    writePreset (folders.userFolder(), "Loud.xml", 9.0f);
    juce::Component host;
    host.setSize (editor.getWidth(), editor.getHeight());
    host.addAndMakeVisible (editor);
    host.setTransform (juce::AffineTransform::scale (2.0f));
    // The host goes on the desktop, so the dialog can take its scale factor.
    host.addToDesktop (0);

    editor.importPresetFile ({});

    auto* dialog = editor.getPresetFileDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isCurrentlyModal());
    EXPECT_FLOAT_EQ (dialog->getDesktopScaleFactor(), 2.0f) << "the host's scale, as the editor's alerts have";
    EXPECT_EQ (dialog->getBrowser().getRoot(), folders.userFolder());

    dialog->getBrowser().setFileName ("Loud.xml");
    dialog->exitModalState (1);
    // Loading happens after the dialog exits, so the loop runs until the name shows.
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return processor.getCurrentPresetName() == "Loud"; }));
    EXPECT_FLOAT_EQ (processor.getParameterValue (TestProcessor::gainIndex), 9.0f);
    EXPECT_EQ (editor.getPresetFileDialog(), nullptr) << "the dialog is gone once it has done its job";
    // Detaches the fixture's editor from the local host before the host goes out of scope.
    host.removeChildComponent (&editor);
}

TEST_F (ProcessorUIPresetsTest, AnOpenPresetFileDialogGoesWithTheEditorAndSavesNothing)
{
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "this desktop has a native file dialog";

    auto closing = std::make_unique<RecordingEditor> (&processor);
    closing->exportPresetFile ({});
    // A SafePointer becomes null when the dialog is deleted, which the check after closing relies
    // on.
    const juce::Component::SafePointer<gui::PresetFileDialog> dialog (closing->getPresetFileDialog());
    ASSERT_NE (dialog.getComponent(), nullptr);
    dialog->getBrowser().setFileName ("My Loud.xml");

    // Destroying the editor with the export dialog open must delete the dialog, leave no modal
    // component, and write nothing, even though a name was typed.
    closing.reset();

    EXPECT_EQ (dialog.getComponent(), nullptr);
    EXPECT_TRUE (test::runMessageLoopUntil ([] { return numModalComponents() == 0; }));
    EXPECT_TRUE (fileNamesIn (folders.userFolder()).empty());
}

TEST_F (ProcessorUIPresetsTest, ARejectedImportChangesNothingAndIsShown)
{
    const auto notAPreset = folders.userFolder().getChildFile ("notes.xml");
    notAPreset.replaceWithText ("<Notes/>");
    setValues (processor, 4.0f, 2.0f, 1.0f);
    const auto before = settingsOf (processor);

    // Both a file that is not a preset and a file that does not exist must leave the settings and
    // the undo count as they were and show one alert.
    for (const auto& file : { notAPreset, folders.userFolder().getChildFile ("missing.xml") })
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        editor.importPresetFile (file);

        EXPECT_EQ (settingsOf (processor), before);
        EXPECT_EQ (processor.getNumUndoStates(), 0u);
        EXPECT_EQ (numModalComponents(), 1);
        dismissDialogs();
    }
}

// The copy holds gain 1. After the paste, undo must return to gain 2, mode 2 and enabled 0, the
// state the paste replaced.
TEST_F (ProcessorUIPresetsTest, UndoAfterAPasteReturnsToTheStateBeforeIt)
{
    setValues (processor, 1.0f, 1.0f, 1.0f);
    editor.copySettingsToClipboard();
    setValues (processor, 2.0f, 2.0f, 0.0f);
    const auto beforePaste = settingsOf (processor);

    editor.pasteSettingsFromClipboard();
    EXPECT_FLOAT_EQ (processor.getParameterValue (TestProcessor::gainIndex), 1.0f);

    processor.undo();
    EXPECT_EQ (settingsOf (processor), beforePaste);
}
