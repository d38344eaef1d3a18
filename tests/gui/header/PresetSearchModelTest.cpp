/*
 * Tests PresetSearchModel, which filters a processor's preset list by a search text into rows of
 * file path and display name. It loads a chosen row through the settings manager, paints list-box
 * rows and reports clicks to a callback. The fixture writes presets into folders of its own, so
 * every test sees the same five-entry list and a starting gain that no preset holds. getRows,
 * choose and painting all act on the rows of the latest search.
 */
#include "gui/header/PresetSearchModel.h"

#include "framework/presets/ProcessorSettingsManager.h"
#include "gui/themes/ColourIds.h"
#include "tests/framework/TestProcessors.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/ScopedApplicationDataRoots.h"
#include "tests/support/ScopedTestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace rimo::gui
{
namespace
{
    using test::TestProcessor;
    using Rows = std::vector<PresetSearchModel::Row>;

    // Mixes the settings manager into the test processor and initialises it with this same object,
    // so preset loads and undo steps act on the gain parameter that the tests read.
    class ManagedProcessor : public TestProcessor, public ProcessorSettingsManager
    {
    public:
        ManagedProcessor() { initialise (this); }
    };

    /** Factory presets Alpha (gain 3 dB), Beta (-6 dB) and, in the factory's
        sub-folder Drums, Kick (1 dB); the user preset My Bass (-1 dB): the list is
        Reset, Alpha, Beta, Kick, My Bass. Application-data folders of the test's
        own; the gain starts at 9 dB, which no preset has. */
    class PresetSearchModelTest : public ::testing::Test
    {
    protected:
        // Each preset stores the gain set just before it is written. The tree is rebuilt only
        // after all four files exist. The gain then moves to 9 dB, so any load shows as a change.
        PresetSearchModelTest()
        {
            writePreset ("common", "Alpha", 3.0f);
            writePreset ("common", "Beta", -6.0f);
            writePreset ("common", "Drums/Kick", 1.0f);
            writePreset ("user", "My Bass", -1.0f);
            processor.rebuildPresetTree();
            setGain (9.0f);
        }

        void writePreset (const juce::String& root, const juce::String& path, float gainDb)
        {
            setGain (gainDb);
            folder.write (root + "/Rimo Digital/Test Processor/Presets/" + path + ".xml", processor.createPresetXml ({})->toString());
        }

        float gain() const { return processor.getParameterValue (TestProcessor::gainIndex); }
        void setGain (float gainDb) { processor.setParameterValue (TestProcessor::gainIndex, gainDb, nullptr, false); }

        // Builds the row a search should give: the full path of the file in the factory folder and
        // the shown name. For a preset in a sub-folder the shown name is only the file name, e.g.
        // Drums/Kick.xml shows as Kick.
        PresetSearchModel::Row factory (const juce::String& path, const juce::String& name) const
        {
            return { processor.getFactoryPresetFolder().getChildFile (path + ".xml").getFullPathName(), name };
        }

        PresetSearchModel::Row user (const juce::String& path, const juce::String& name) const
        {
            return { processor.getUserPresetFolder().getChildFile (path + ".xml").getFullPathName(), name };
        }

        // Reset has no file, so its row carries the manager's resetPresetPath in place of a path.
        PresetSearchModel::Row reset() const { return { ProcessorSettingsManager::resetPresetPath, "Reset" }; }

        test::ScopedTestFolder folder;
        // Members are built in declaration order, so the roots are redirected to the common and
        // user sub-folders before processor is constructed.
        test::ScopedApplicationDataRoots roots { { folder.get().getChildFile ("common").getFullPathName().toStdString(),
                                                   folder.get().getChildFile ("user").getFullPathName().toStdString() } };
        ManagedProcessor processor;
        juce::Component colourSource;
        std::vector<int> clickedRows;
        // model is declared after colourSource and clickedRows, which it refers to. Its click
        // callback records each row it is given, so tests can check what was reported.
        PresetSearchModel model { colourSource, [this] (int row) { clickedRows.push_back (row); } };
    };

    /** How many pixels of image's first columns differ from colour. */
    int pixelsOtherThan (const juce::Image& image, juce::Colour colour, int columns)
    {
        // Every image row is scanned, but only columns 0 to columns - 1. Tests pass min(4, width)
        // to check the left margin alone, or width to check the whole row.
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < columns; ++x)
                count += image.getPixelAt (x, y) != colour ? 1 : 0;

        return count;
    }

    juce::MouseEvent clickOn (juce::Component& component)
    {
        // Builds a one-click event with component as both its event and originating component; the
        // tests only look at the row it is delivered with.
        return { juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false };
    }
} // namespace

//==============================================================================
TEST_F (PresetSearchModelTest, FindsTheEntriesWhoseNamesContainTheTextIgnoringCase)
{
    EXPECT_TRUE (model.getRows().empty()) << "no rows before the first search";

    // In this order on one model, so that rows a search left behind would show.
    const struct
    {
        const char* what;
        const char* text;
        Rows rows;
    } cases[] = {
        { "an empty text: the whole list in list order", "", { reset(), factory ("Alpha", "Alpha"), factory ("Beta", "Beta"), factory ("Drums/Kick", "Kick"), user ("My Bass", "My Bass") } },
        { "part of a name in another case", "ET", { reset(), factory ("Beta", "Beta") } },
        { "no match", "zzz", {} },
        { "the start of a name", "alp", { factory ("Alpha", "Alpha") } },
        { "a whole name in capitals", "ALPHA", { factory ("Alpha", "Alpha") } },
        { "factory and user presets alike", "a", { factory ("Alpha", "Alpha"), factory ("Beta", "Beta"), user ("My Bass", "My Bass") } },
        { "a user preset", "bass", { user ("My Bass", "My Bass") } },
        { "a preset of a sub-folder", "ick", { factory ("Drums/Kick", "Kick") } },
        { "a blank is part of the text", " ", { user ("My Bass", "My Bass") } },
        { "more than a name", "Alpha2", {} },
        { "the folder's name is not the preset's", "Drums", {} },
    };

    for (const auto& c : cases)
    {
        model.search (processor, c.text);
        // Rows come in list order (Reset, factory presets, user presets), not in order of match
        // quality. For example, "ET" matches Reset and Beta regardless of case, and " " matches
        // only My Bass, the one name containing a blank.
        EXPECT_EQ (model.getRows(), c.rows) << c.what;
        EXPECT_EQ (model.getNumRows(), static_cast<int> (c.rows.size())) << c.what;
    }
}

TEST_F (PresetSearchModelTest, ChoosingARowLoadsItsListEntryUndoably)
{
    const struct
    {
        const char* what;
        const char* text;
        int row;
        float gainDb;
        int presetIndex;
        const char* presetName;
    } cases[] = {
        { "a factory preset, second row", "a", 1, -6.0f, 2, "Beta" },
        { "a user preset", "bass", 0, -1.0f, 4, "My Bass" },
        { "a preset of a sub-folder", "kick", 0, 1.0f, 3, "Kick" },
        { "Reset: the defaults", "res", 0, 0.0f, 0, "Reset" },
    };

    for (const auto& c : cases)
    {
        // Resetting to 9 dB before each case makes every load visible and gives undo a known
        // target.
        setGain (9.0f);
        const auto undoSteps = processor.getNumUndoStates();
        model.search (processor, c.text);
        // row indexes the rows of the latest search. For "a" those rows are Alpha, Beta and My
        // Bass, so row 1 is Beta, which is entry 2 of the full list Reset, Alpha, Beta, Kick, My
        // Bass.
        model.choose (c.row, processor);

        EXPECT_FLOAT_EQ (gain(), c.gainDb) << c.what;
        EXPECT_EQ (processor.getCurrentPresetIndex(), c.presetIndex) << c.what;
        EXPECT_EQ (processor.getCurrentPresetName(), c.presetName) << c.what;
        // A choice adds exactly one undo step, and undoing it must restore the 9 dB set before it.
        EXPECT_EQ (processor.getNumUndoStates(), undoSteps + 1) << c.what;

        processor.undo();
        EXPECT_FLOAT_EQ (gain(), 9.0f) << c.what << ": the settings before the choice come back";
    }
}

TEST_F (PresetSearchModelTest, ChoosesNothingOutsideTheRowsOrForAnEntryNoLongerListed)
{
    // "a" gives Alpha, Beta and My Bass, so only rows 0 to 2 are valid.
    model.search (processor, "a");
    ASSERT_EQ (model.getNumRows(), 3);

    auto expectNothingChosen = [this] (const char* what, int row) {
        const auto undoSteps = processor.getNumUndoStates();
        model.choose (row, processor);
        EXPECT_FLOAT_EQ (gain(), 9.0f) << what;
        // Index 0 is Reset, still current because no preset has been loaded.
        EXPECT_EQ (processor.getCurrentPresetIndex(), 0) << what;
        EXPECT_EQ (processor.getNumUndoStates(), undoSteps) << what;
    };

    expectNothingChosen ("row -1", -1);
    expectNothingChosen ("the row after the last", 3);

    // The model is not searched again, so row 0 still names Alpha's file. Once the tree is rebuilt
    // without that file, choosing row 0 must load nothing.
    ASSERT_TRUE (processor.getFactoryPresetFolder().getChildFile ("Alpha.xml").deleteFile());
    processor.rebuildPresetTree();
    expectNothingChosen ("a row whose file left the list", 0);
}

TEST_F (PresetSearchModelTest, PaintsARowWithTheColoursOfItsSource)
{
    const auto accent = juce::Colour (0xffff8000);
    const auto darkFill = juce::Colour (0xff101040);
    colourSource.setColour (colourIds::accent, accent);
    colourSource.setColour (colourIds::darkFill, darkFill);
    // An empty text lists all five entries, so rows 0 to 4 exist.
    model.search (processor, "");

    const struct
    {
        const char* what;
        int row;
        bool selected;
        int width;
        bool nameDrawn;
    } cases[] = {
        { "a row", 1, false, 120, true },
        { "a selected row", 1, true, 120, true },
        { "a row outside the rows", 5, false, 120, false },
        { "a selected row outside the rows", -1, true, 120, false },
        { "a row too narrow for its margins", 1, false, 8, false },
    };

    for (const auto& c : cases)
    {
        const auto image = test::drawnImage (c.width, 20, [&] (juce::Graphics& g) {
            model.paintListBoxItem (c.row, g, c.width, 20, c.selected);
        });
        // Every case paints its background, out-of-range rows included: the accent when selected,
        // the dark fill otherwise.
        const auto background = c.selected ? accent : darkFill;

        EXPECT_EQ (image.getPixelAt (0, 0), background) << c.what;
        // The first 4 columns are margin and may hold only background. At width 8 the margins
        // leave no room, so no name pixel appears anywhere.
        EXPECT_EQ (pixelsOtherThan (image, background, std::min (4, c.width)), 0) << c.what << ": 4 pixels in";
        EXPECT_EQ (pixelsOtherThan (image, background, c.width) > 0, c.nameDrawn) << c.what;
    }
}

TEST_F (PresetSearchModelTest, AClickPassesItsRowOn)
{
    model.search (processor, "");

    for (const int row : { 2, 0, 4 })
        model.listBoxItemClicked (row, clickOn (colourSource));

    EXPECT_EQ (clickedRows, (std::vector<int> { 2, 0, 4 }));
    EXPECT_FLOAT_EQ (gain(), 9.0f) << "a click only reports its row";

    // A model with an empty click function must accept a click without calling anything; the test
    // passes if this call returns.
    PresetSearchModel withoutClickFunction { colourSource, {} };
    withoutClickFunction.listBoxItemClicked (0, clickOn (colourSource));
}

} // namespace rimo::gui
