/*
 * Exercises the preset and state layer that sits beside a processor. It covers binary snapshots
 * for undo, redo and A/B compare, the XML preset element and preset files, and the list and tree
 * of factory and user presets under per-test application-data roots. Each test processor inherits
 * both a test processor and ProcessorSettingsManager and calls initialise on itself. That call
 * finds the folders, builds the list with Reset at index 0 and names the state Reset.
 * Notifications from the processor and from the manager land in one shared log, so tests can
 * assert their interleaved order.
 */
#include "framework/presets/ProcessorSettingsManager.h"

#include "framework/presets/PresetFile.h"

#include "tests/framework/TestProcessors.h"
#include "tests/support/ScopedApplicationDataRoots.h"
#include "tests/support/ScopedTestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace rimo;
using rimo::test::RecordingListener;
using rimo::test::TestCustomDataProcessor;
using rimo::test::TestProcessor;

namespace
{
// Every test processor reports this id. A preset whose processor-id differs is rejected unless
// that id was added with addAcceptedProcessorId; a preset with no processor-id at all is accepted.
const Guid testProcessorId (0x12345678, 0x9abc, 0xdef0, 0x1122334455667788ull);

/** A product-style processor: processor and settings manager in one object. */
template <typename Processor>
class Managed : public Processor, public ProcessorSettingsManager
{
public:
    // initialise runs only after both bases are built, since it works on the processor through
    // this. Per the tests it finds the preset folders, builds the list and tree, takes the compare
    // state and then names the state Reset.
    Managed() { initialise (this); }

    Guid getProcessorId() const override { return testProcessorId; }
};

using ManagedProcessor = Managed<TestProcessor>;
using ManagedCustomDataProcessor = Managed<TestCustomDataProcessor>;

/** Writes "name <name>" lines into a log shared with a RecordingListener. */
class NameRecorder : public ProcessorSettingsManager::Listener
{
public:
    explicit NameRecorder (std::vector<std::string>& sharedLog)
        : log (sharedLog)
    {}

    // Writing into the log shared with the RecordingListener keeps name notices in order with the
    // gesture and loaded events.
    void presetNameChanged (const juce::String& name) override { log.push_back ("name " + name.toStdString()); }

private:
    std::vector<std::string>& log;
};

std::vector<std::uint8_t> bytesOf (files::MemoryStream& stream)
{
    // This copies everything up to getTotalLength. After a shorter write over a longer stream, the
    // stale tail is included.
    const auto* data = stream.getData();
    return { data, data + stream.getTotalLength() };
}

template <typename Value>
void append (std::vector<std::uint8_t>& bytes, Value value)
{
    // Bytes are taken in the host's own order and width, so the expected streams match a writer
    // that stores raw values the same way.
    std::uint8_t raw[sizeof (Value)];
    std::memcpy (raw, &value, sizeof (Value));
    bytes.insert (bytes.end(), raw, raw + sizeof (Value));
}

void appendText (std::vector<std::uint8_t>& bytes, const std::string& text)
{
    // Text is an int32 byte count followed by the bytes, with no terminator. The four-letter UTF-8
    // name with a two-byte umlaut gives a count of 5 and five bytes.
    append (bytes, static_cast<std::int32_t> (text.size()));
    bytes.insert (bytes.end(), text.begin(), text.end());
}

/** The tree as one line: folders as "Name(children)", presets as "Name Index";
        an "Index" that is no int shows as "Name ?". */
std::string render (const juce::ValueTree& node)
{
    // Preset nodes are leaves that print their index, so tree strings also show each entry's place
    // in the flat list.
    if (node.hasType ("Preset"))
    {
        const auto& index = node.getProperty ("Index");
        return (node.getProperty ("Name").toString() + " " + (index.isInt() ? index.toString() : "?")).toStdString();
    }

    std::string children;

    for (const auto& child : node)
        children += (children.empty() ? "" : ", ") + render (child);

    // The Root node carries no Name, so its type is printed instead. A folder without children
    // prints as Name().
    const auto name = node.hasType ("Root") ? juce::String ("Root") : node.getProperty ("Name").toString();
    return name.toStdString() + "(" + children + ")";
}

std::vector<std::string> listNames (const ProcessorSettingsManager& manager)
{
    std::vector<std::string> names;

    // Walks the flat list by index, the same numbering that loadPreset, setCurrentPresetIndex and
    // getPresetPath take.
    for (int i = 0; i < manager.getNumPresets(); ++i)
        names.push_back (manager.getPresetName (i).toStdString());

    return names;
}

juce::String presetText (const juce::String& parameterSettings, const juce::String& rest = "<CustomData/>")
{
    // The default tail puts an empty CustomData element after the parameter settings, the same
    // shape that createPresetXml writes.
    return "<Preset>" + parameterSettings + rest + "</Preset>";
}
}

// This sits at file scope outside the anonymous namespace. writeFactory and writeUser use it, so
// every listed file parses as a valid preset.
const juce::String emptyPreset = "<Preset><ParameterSettings/><CustomData/></Preset>";

/** Every test gets its own application-data roots in a temporary folder, so
    nothing reads or writes the real home folder. */
class ProcessorSettingsManagerTest : public ::testing::Test
{
protected:
    // Both paths follow the getProcessorDataFolder layout for the name Test Processor, under the
    // common and user roots that the roots member installs.
    juce::File factoryFolder() const { return root.get().getChildFile ("common/Rimo Digital/Test Processor/Presets"); }
    juce::File userFolder() const { return root.get().getChildFile ("user/Rimo Digital/Test Processor/Presets"); }

    /** Writes a preset that sets nothing (the defaults) into a preset folder. */
    void writeFactory (const juce::String& relativePath) const { root.write ("common/Rimo Digital/Test Processor/Presets/" + relativePath, emptyPreset); }
    void writeUser (const juce::String& relativePath) const { root.write ("user/Rimo Digital/Test Processor/Presets/" + relativePath, emptyPreset); }

    /** Starts recording the processor's and the manager's notifications into log. */
    template <typename Processor>
    void record (Processor& processor)
    {
        processorListener = std::make_unique<RecordingListener> ("", &log);
        nameRecorder = std::make_unique<NameRecorder> (log);
        // Both bases declare addListener, so each call names its base. The processor listener
        // receives gesture and loaded events, and the recorder receives name changes.
        processor.audio::BaseAudioProcessor::addListener (processorListener.get());
        processor.ProcessorSettingsManager::addListener (nameRecorder.get());
    }

    /** Stops recording (before the processor dies). */
    template <typename Processor>
    void stopRecording (Processor& processor)
    {
        processor.audio::BaseAudioProcessor::removeListener (processorListener.get());
        processor.ProcessorSettingsManager::removeListener (nameRecorder.get());
    }

    // Sets gain, mode and enabled in that order. The tests treat 0, 1 and 1 as their defaults.
    static void setValues (TestProcessor& processor, float gain, float mode, float enabled)
    {
        processor.setParameterValue (TestProcessor::gainIndex, gain, nullptr, false);
        processor.setParameterValue (TestProcessor::modeIndex, mode, nullptr, false);
        processor.setParameterValue (TestProcessor::enabledIndex, enabled, nullptr, false);
    }

    static std::vector<float> values (const TestProcessor& processor)
    {
        // Reads slots 0 to 2, the same slots setValues writes, so the vector lines up with
        // setValues' arguments.
        return { processor.getParameterValue (0), processor.getParameterValue (1), processor.getParameterValue (2) };
    }

    // root is declared before roots, so it exists when roots builds its paths from it, and it is
    // destroyed only after roots.
    const rimo::test::ScopedTestFolder root;
    const rimo::test::ScopedApplicationDataRoots roots { { root.path() + "/common", root.path() + "/user" } };
    // Both listeners append to this log; tests clear it between steps when they compare one action
    // at a time.
    std::vector<std::string> log;
    std::unique_ptr<RecordingListener> processorListener;
    std::unique_ptr<NameRecorder> nameRecorder;
};

//==============================================================================
// Snapshots, undo, redo, A/B

TEST_F (ProcessorSettingsManagerTest, SnapshotIsTheStateStreamThenTheTaggedName)
{
    ManagedProcessor processor;
    setValues (processor, 1.5f, 3.0f, 0.0f);
    processor.setCurrentPresetName (juce::String::fromUTF8 ("W\xc3\xa4rm"));

    // Layout: an int32 count, then an int32 index and a float value per parameter, then eight tag
    // bytes, then the name as length and bytes. The state takes 4 + 3 × 8 = 28 bytes and the tag
    // ends at 36, so the five-byte name makes 45 bytes in all.
    std::vector<std::uint8_t> expected;
    append (expected, std::int32_t { 3 });
    append (expected, std::int32_t { 0 });
    append (expected, 1.5f);
    append (expected, std::int32_t { 1 });
    append (expected, 3.0f);
    append (expected, std::int32_t { 2 });
    append (expected, 0.0f);
    // These eight bytes are copied as they stand. The custom-data test appends
    // snapshotPresetNameTag at the same place.
    expected.insert (expected.end(), { 0x3E, 0x47, 0x43, 0x09, 0x4A, 0xAF, 0x04, 0x87 });
    appendText (expected, "W\xc3\xa4rm");

    auto snapshot = std::make_shared<files::MemoryStream>();
    ASSERT_TRUE (processor.storeState (snapshot));
    EXPECT_EQ (bytesOf (*snapshot), expected);

    // A shorter snapshot over a longer one leaves the old tail, which is never read.
    processor.setCurrentPresetName ({});
    ASSERT_TRUE (processor.storeState (snapshot));
    // The store overwrites from the start, and the stream keeps its length of 45.
    EXPECT_EQ (snapshot->getTotalLength(), static_cast<std::int64_t> (expected.size()));
    // Bytes 36 to 39 are the name length right after the tag; all zero shows the empty name was
    // written there.
    const std::vector<std::uint8_t> emptyNameLength (snapshot->getData() + 36, snapshot->getData() + 40);
    EXPECT_EQ (emptyNameLength, (std::vector<std::uint8_t> { 0, 0, 0, 0 }));

    setValues (processor, 0.0f, 1.0f, 1.0f);
    processor.setCurrentPresetName ("Other");
    record (processor);
    ASSERT_TRUE (processor.restoreState (snapshot));
    EXPECT_EQ (values (processor), (std::vector<float> { 1.5f, 3.0f, 0.0f }));
    // Each differing parameter is set in its own begin, changed, end gesture, in index order. Then
    // loaded is sent, and the name is announced last.
    EXPECT_EQ (log, (std::vector<std::string> { "begin 0", "changed 0 1.5 null", "end 0", "begin 1", "changed 1 3 null", "end 1",
                                                "begin 2", "changed 2 0 null", "end 2", "loaded", "name " }))
        << "an empty name is announced too";
    stopRecording (processor);
}

TEST_F (ProcessorSettingsManagerTest, SnapshotOfCustomDataCarriesTheItemsTwice)
{
    ManagedCustomDataProcessor processor;
    // makeItem pairs an item name with its data text; itemText reads that data back.
    processor.items = { TestCustomDataProcessor::makeItem ("k", "xy") };

    // The parameter block is the same 28-byte layout, filled with whatever defaults the processor
    // holds.
    std::vector<std::uint8_t> expected;
    append (expected, std::int32_t { 3 });
    for (std::int32_t i = 0; i < 3; ++i)
    {
        append (expected, i);
        append (expected, processor.getParameterValue (i));
    }
    append (expected, audio::ProcessorState::customDataTag);
    // After customDataTag the item list appears twice. Each copy is a count, then name and data as
    // length-prefixed text.
    for (int copy = 0; copy < 2; ++copy)
    {
        append (expected, std::int32_t { 1 });
        appendText (expected, "k");
        appendText (expected, "xy");
    }
    append (expected, ProcessorSettingsManager::snapshotPresetNameTag);
    // The name is Reset because initialise set it and nothing renamed it since.
    appendText (expected, "Reset");

    auto snapshot = std::make_shared<files::MemoryStream>();
    ASSERT_TRUE (processor.storeState (snapshot));
    EXPECT_EQ (bytesOf (*snapshot), expected);

    processor.items.clear();
    ASSERT_TRUE (processor.restoreState (snapshot));
    // Restoring from the two copies gives back a single item.
    ASSERT_EQ (processor.items.size(), 1u);
    EXPECT_EQ (processor.items[0].name, "k");
    EXPECT_EQ (TestCustomDataProcessor::itemText (processor.items[0]), "xy");
}

TEST_F (ProcessorSettingsManagerTest, RejectedSnapshotsChangeNothing)
{
    ManagedProcessor processor;
    setValues (processor, 2.0f, 2.0f, 0.0f);
    processor.setCurrentPresetName ("Kept");

    auto good = std::make_shared<files::MemoryStream>();
    processor.storeState (good);

    auto shortStream = std::make_shared<files::MemoryStream>();
    // Fifteen bytes end inside the 28-byte parameter block.
    shortStream->write (good->getData(), 15);

    // Long enough, but the state claims more entries than it holds.
    auto damaged = std::make_shared<files::MemoryStream>();
    damaged->write (good->getData(), static_cast<std::int32_t> (good->getTotalLength()));
    damaged->setPosition (0);
    const std::int32_t tooMany = 1000;
    // Only the first four bytes, the count, are overwritten; the three real entries, the tag and
    // the name stay behind them.
    damaged->write (&tooMany, 4);

    setValues (processor, -5.0f, 4.0f, 1.0f);
    record (processor);

    // Both streams fail before anything is applied, so no gesture, loaded or name event reaches
    // the log.
    for (const auto& stream : { shortStream, damaged })
        EXPECT_FALSE (processor.restoreState (stream));

    EXPECT_TRUE (log.empty());
    EXPECT_EQ (values (processor), (std::vector<float> { -5.0f, 4.0f, 1.0f }));
    EXPECT_EQ (processor.getCurrentPresetName(), "Kept");
    stopRecording (processor);
}

TEST_F (ProcessorSettingsManagerTest, StateWithoutTagKeepsTheName)
{
    ManagedProcessor processor;
    auto state = std::make_shared<files::MemoryStream>();
    processor.setParameterValue (TestProcessor::gainIndex, 7.0f, nullptr, false);
    // saveState writes the processor's own state without the name tag, unlike storeState. This
    // checks that restore accepts a stream that ends right after the parameters.
    processor.saveState (state);
    processor.setParameterValue (TestProcessor::gainIndex, 0.0f, nullptr, false);
    processor.setCurrentPresetName ("Kept");

    EXPECT_TRUE (processor.restoreState (state));
    EXPECT_EQ (processor.getParameterValue (TestProcessor::gainIndex), 7.0f);
    EXPECT_EQ (processor.getCurrentPresetName(), "Kept");
}

TEST_F (ProcessorSettingsManagerTest, UndoAndRedoWalkTheSnapshots)
{
    ManagedProcessor processor;

    struct Step
    {
        const char* action;
        float gainAfter;
        std::size_t undoCount;
        std::size_t redoCount;
    };

    // "push" records the state, "setN" changes the gain to N.
    const Step steps[] = {
        { "undo", 0.0f, 0, 0 },
        { "push", 0.0f, 1, 0 },
        { "set3", 3.0f, 1, 0 },
        { "push", 3.0f, 2, 0 },
        { "set6", 6.0f, 2, 0 },
        { "undo", 3.0f, 1, 1 },
        { "undo", 0.0f, 0, 2 },
        { "undo", 0.0f, 0, 2 },
        { "redo", 3.0f, 1, 1 },
        { "redo", 6.0f, 2, 0 },
        { "redo", 6.0f, 2, 0 },
        { "undo", 3.0f, 1, 1 },
        { "push", 3.0f, 2, 0 },
        { "undo", 3.0f, 1, 1 },
    };

    for (const auto& step : steps)
    {
        const std::string action = step.action;

        if (action == "push")
            processor.pushUndoState();
        else if (action == "undo")
            processor.undo();
        else if (action == "redo")
            processor.redo();
        else
            processor.setParameterValue (TestProcessor::gainIndex, std::stof (action.substr (3)), nullptr, true);

        // The trace is placed after the action, but it still labels the three checks that follow.
        SCOPED_TRACE (action);
        EXPECT_EQ (processor.getParameterValue (TestProcessor::gainIndex), step.gainAfter);
        EXPECT_EQ (processor.getNumUndoStates(), step.undoCount);
        EXPECT_EQ (processor.getNumRedoStates(), step.redoCount);
    }
}

TEST_F (ProcessorSettingsManagerTest, UndoRedoAndCompareSetTheChangedParametersAsGestures)
{
    ManagedProcessor processor;
    processor.pushUndoState();
    setValues (processor, 5.0f, 3.0f, 1.0f); // the switch keeps its default
    record (processor);

    using Events = std::vector<std::string>;
    // Only a parameter whose value differs gets a gesture. Enabled is 1 in both states, so these
    // lists name indices 0 and 1 only.
    const Events toDefaults { "begin 0", "changed 0 0 null", "end 0", "begin 1", "changed 1 1 null", "end 1", "loaded" };
    const Events toChanged { "begin 0", "changed 0 5 null", "end 0", "begin 1", "changed 1 3 null", "end 1", "loaded" };
    // Appends the name notice that each restore sends after loaded.
    const auto named = [] (Events events, const std::string& name) {
        events.push_back ("name " + name);
        return events;
    };

    // Undo, redo and swap leave both stack sizes alone; only push adds a snapshot. The last undo
    // restores a state equal to the current one, so it logs only loaded and the name.
    const struct
    {
        const char* action;
        Events events;
        std::size_t undoCount;
        std::size_t redoCount;
    } steps[] = {
        { "undo", named (toDefaults, "Reset"), 0, 1 },
        { "redo", named (toChanged, "Reset"), 1, 0 },
        // initialise took the compare state before naming Reset.
        { "swap", named (toDefaults, ""), 1, 0 },
        { "swap", named (toChanged, "Reset"), 1, 0 },
        { "push", {}, 2, 0 },
        { "undo", { "loaded", "name Reset" }, 1, 1 },
    };

    for (const auto& step : steps)
    {
        const std::string action = step.action;
        SCOPED_TRACE (action);
        // Clearing the log per step lets each expectation hold just the events of its own action.
        log.clear();

        if (action == "undo")
            processor.undo();
        else if (action == "redo")
            processor.redo();
        else if (action == "swap")
            processor.swapCompareState();
        else
            processor.pushUndoState();

        EXPECT_EQ (log, step.events);
        EXPECT_EQ (processor.getNumUndoStates(), step.undoCount);
        EXPECT_EQ (processor.getNumRedoStates(), step.redoCount);
    }

    stopRecording (processor);
}

TEST_F (ProcessorSettingsManagerTest, CompareSwapsBetweenTwoStates)
{
    ManagedProcessor processor;
    EXPECT_EQ (processor.getCurrentPresetName(), "Reset");

    setValues (processor, 5.0f, 2.0f, 0.0f);
    processor.setCurrentPresetName ("B");
    processor.pushUndoState();

    processor.swapCompareState();
    EXPECT_EQ (values (processor), (std::vector<float> { 0.0f, 1.0f, 1.0f }));
    EXPECT_EQ (processor.getCurrentPresetName(), "") << "initialise took the compare state before naming Reset";

    processor.swapCompareState();
    EXPECT_EQ (values (processor), (std::vector<float> { 5.0f, 2.0f, 0.0f }));
    EXPECT_EQ (processor.getCurrentPresetName(), "B");

    // storeCompareState copies the current state into the compare slot, replacing the defaults
    // taken by initialise, so the next two swaps alternate between 5 and -1.
    ASSERT_TRUE (processor.storeCompareState());
    processor.setParameterValue (TestProcessor::gainIndex, -1.0f, nullptr, false);
    processor.swapCompareState();
    EXPECT_EQ (processor.getParameterValue (TestProcessor::gainIndex), 5.0f);
    processor.swapCompareState();
    EXPECT_EQ (processor.getParameterValue (TestProcessor::gainIndex), -1.0f);

    // Swaps and the compare store touch neither stack; the single undo state is the push made
    // earlier.
    EXPECT_EQ (processor.getNumUndoStates(), 1u);
    EXPECT_EQ (processor.getNumRedoStates(), 0u);
}

//==============================================================================
// Preset elements

namespace
{
/** Parameters at indices 0, 1 and 3; index 2 stays empty. */
class GappedProcessor : public TestProcessor, public ProcessorSettingsManager
{
public:
    // initialise comes after both registerParameter calls, so the preset element it builds sees
    // slots 0, 1 and 3 only.
    GappedProcessor()
    {
        registerParameter (enabledIndex, nullptr);
        extra.setUp ("Ceiling", "dB", -20.0f, 0.0f, -10.0f, 1);
        registerParameter (3, &extra);
        initialise (this);
    }

    Guid getProcessorId() const override { return testProcessorId; }

    audio::TypedProcessorParameter<float> extra;
};
}

TEST_F (ProcessorSettingsManagerTest, CreatesThePresetElement)
{
    GappedProcessor processor;
    processor.setParameterValue (0, 2.5f, nullptr, false);

    const auto format = juce::XmlElement::TextFormat().withoutHeader().singleLine();
    // Each entry lists id, unit, value and name in that order, and values keep at least one
    // decimal, as 1.0 and -10.0 show. Slot 2 has no entry.
    const juce::String parameters = "<Parameter id=\"0\" unit=\"dB\" value=\"2.5\" name=\"Gain\"/>"
                                    "<Parameter id=\"1\" unit=\"\" value=\"1.0\" name=\"Mode\"/>"
                                    "<Parameter id=\"3\" unit=\"dB\" value=\"-10.0\" name=\"Ceiling\"/>";
    // The first three parts of testProcessorId appear as given. The 64-bit last part,
    // 0x1122334455667788, appears with its bytes reversed.
    const juce::String id = "12345678-9abc-def0-8877665544332211";

    EXPECT_EQ (processor.createPresetXml ({})->toString (format),
               "<Preset><ParameterSettings processor-id=\"" + id + "\">" + parameters + "</ParameterSettings><CustomData/></Preset>");
    // A given name adds preset-name after processor-id; only the opening tag is compared.
    EXPECT_EQ (processor.createPresetXml ("Warm")->getChildByName ("ParameterSettings")->toString (format).upToFirstOccurrenceOf (">", true, false),
               "<ParameterSettings processor-id=\"" + id + "\" preset-name=\"Warm\">");
}

TEST_F (ProcessorSettingsManagerTest, PresetLoadSendsGesturesInOrder)
{
    ManagedProcessor processor;
    setValues (processor, 2.0f, 2.0f, 0.0f);
    const auto file = root.write ("Loud.xml", presetText ("<ParameterSettings preset-name=\"Named\">"
                                                          "<Parameter id=\"0\" value=\"6.0\"/><Parameter id=\"1\" value=\"3.0\"/>"
                                                          "</ParameterSettings>"));

    record (processor);
    ASSERT_TRUE (processor.loadPresetFile (file, {}));

    // The load first resets all three parameters to their defaults as gestures and announces the
    // preset-name inside the file. It then applies the listed entries, sends loaded, and announces
    // the name taken from the file, so Loud wins over Named.
    const std::vector<std::string> expected {
        "begin 0",
        "changed 0 0 null",
        "end 0",
        "begin 1",
        "changed 1 1 null",
        "end 1",
        "begin 2",
        "changed 2 1 null",
        "end 2",
        "name Named",
        "begin 0",
        "changed 0 6 null",
        "end 0",
        "begin 1",
        "changed 1 3 null",
        "end 1",
        "loaded",
        "name Loud",
    };
    EXPECT_EQ (log, expected);
    EXPECT_EQ (values (processor), (std::vector<float> { 6.0f, 3.0f, 1.0f })) << "a parameter the preset leaves out is at its default";
    stopRecording (processor);
}

TEST_F (ProcessorSettingsManagerTest, DerivedClassMayApplyAcceptedPresetsItself)
{
    class Handling : public ManagedProcessor
    {
    public:
        // Returning true hands the preset to this hook. Parameters are still reset and loaded
        // still fires, but the entries are not applied and the inner preset-name is not used, as
        // the checks below show.
        bool handlePresetXml (const juce::XmlElement& preset) override
        {
            handledTag = preset.getTagName();
            return true;
        }

        juce::String handledTag;
    };

    Handling processor;
    processor.setParameterValue (TestProcessor::gainIndex, 2.0f, nullptr, false);
    const auto preset = parsePresetXml (presetText ("<ParameterSettings preset-name=\"Named\"><Parameter id=\"0\" value=\"6\"/></ParameterSettings>"));
    const auto foreign = parsePresetXml (presetText ("<ParameterSettings processor-id=\"00000000-0000-0000-0000000000000001\"/>"));

    // The id check runs before the hook, so a foreign preset never reaches it.
    EXPECT_FALSE (processor.applyPresetXml (*foreign));
    EXPECT_TRUE (processor.handledTag.isEmpty()) << "only accepted presets reach the hook";

    record (processor);
    ASSERT_TRUE (processor.applyPresetXml (*preset));
    EXPECT_EQ (processor.handledTag, "Preset");
    EXPECT_EQ (processor.getParameterValue (TestProcessor::gainIndex), 0.0f) << "reset, then left to the hook";
    EXPECT_EQ (log.back(), "loaded");
    EXPECT_EQ (processor.getCurrentPresetName(), "Reset");
    stopRecording (processor);
}

TEST_F (ProcessorSettingsManagerTest, RejectedPresetsChangeNothing)
{
    // Covers no ParameterSettings child, an unlisted id, an id that is no GUID, and one cut short.
    // Each case must leave values, name and log as they were.
    const std::pair<const char*, juce::String> cases[] = {
        { "no ParameterSettings", "<Preset><Parameter id=\"0\" value=\"1.0\"/></Preset>" },
        { "another processor", presetText ("<ParameterSettings processor-id=\"00000000-0000-0000-0000000000000001\"><Parameter id=\"0\" value=\"1.0\"/></ParameterSettings>") },
        { "identifier no identifier", presetText ("<ParameterSettings processor-id=\"not-an-id\"><Parameter id=\"0\" value=\"1.0\"/></ParameterSettings>") },
        { "identifier cut short", presetText ("<ParameterSettings processor-id=\"12345678-9abc\"/>") },
    };

    for (const auto& [what, text] : cases)
    {
        ManagedProcessor processor;
        setValues (processor, 2.0f, 2.0f, 0.0f);
        processor.setCurrentPresetName ("Before");
        const auto preset = parsePresetXml (text);
        ASSERT_NE (preset, nullptr) << what;

        record (processor);
        EXPECT_FALSE (processor.applyPresetXml (*preset)) << what;
        EXPECT_TRUE (log.empty()) << what;
        EXPECT_EQ (values (processor), (std::vector<float> { 2.0f, 2.0f, 0.0f })) << what;
        EXPECT_EQ (processor.getCurrentPresetName(), "Before") << what;
        stopRecording (processor);
        log.clear();
    }
}

TEST_F (ProcessorSettingsManagerTest, ReadsParameterEntriesLeniently)
{
    struct Case
    {
        const char* what;
        juce::String parameter;
        float gainAfter;
        bool gestureAfterReset;
    };

    // The gain's default is 0 and its range -24 to 24.
    const Case cases[] = {
        { "plain", "<Parameter id=\"0\" value=\"-3.5\"/>", -3.5f, true },
        { "blank and sign before id", "<Parameter id=\" +0\" value=\"2\"/>", 2.0f, true },
        { "id with trailing text", "<Parameter id=\"0abc\" value=\"2\"/>", 2.0f, true },
        { "id without digits is 0", "<Parameter id=\"x\" value=\"2\"/>", 2.0f, true },
        { "any element name", "<Whatever id=\"0\" value=\"2\"/>", 2.0f, true },
        { "value without digits is 0", "<Parameter id=\"0\" value=\"abc\"/>", 0.0f, true },
        { "missing value is 0", "<Parameter id=\"0\"/>", 0.0f, true },
        { "above the float range", "<Parameter id=\"0\" value=\"1e300\"/>", 24.0f, true },
        { "below the float range", "<Parameter id=\"0\" value=\"-1e300\"/>", -24.0f, true },
        { "infinite skipped", "<Parameter id=\"0\" value=\"inf\"/>", 0.0f, false },
        { "overflowing to infinity skipped", "<Parameter id=\"0\" value=\"1e999\"/>", 0.0f, false },
        { "not a number skipped", "<Parameter id=\"0\" value=\"nan\"/>", 0.0f, false },
        { "no id skipped", "<Parameter value=\"2\"/>", 0.0f, false },
        { "id in capitals skipped", "<Parameter ID=\"0\" value=\"2\"/>", 0.0f, false },
        { "negative id skipped", "<Parameter id=\"-1\" value=\"2\"/>", 0.0f, false },
        { "id beyond int32 skipped, not wrapped", "<Parameter id=\"4294967296\" value=\"2\"/>", 0.0f, false },
        { "id of no parameter skipped", "<Parameter id=\"7\" value=\"2\"/>", 0.0f, false },
    };

    for (const auto& c : cases)
    {
        ManagedProcessor processor;
        processor.setParameterValue (TestProcessor::gainIndex, 9.0f, nullptr, false);
        // The lower-case tag still matches, so ParameterSettings is found ignoring case; the
        // element name of each entry is not checked.
        const auto preset = parsePresetXml (presetText ("<parametersettings>" + c.parameter + "</parametersettings>"));
        ASSERT_NE (preset, nullptr) << c.what;

        record (processor);
        ASSERT_TRUE (processor.applyPresetXml (*preset)) << c.what;
        EXPECT_EQ (processor.getParameterValue (TestProcessor::gainIndex), c.gainAfter) << c.what;

        const auto gestures = std::count (log.begin(), log.end(), "begin 0");
        // The reset always starts one gesture on index 0, because gain moves from 9 to 0. A second
        // gesture appears only when the entry is applied, even when the value it applies equals
        // the default, as value abc shows.
        EXPECT_EQ (gestures, c.gestureAfterReset ? 2 : 1) << c.what;
        stopRecording (processor);
        log.clear();
    }
}

TEST_F (ProcessorSettingsManagerTest, AcceptsFurtherProcessorIdentifiers)
{
    ManagedProcessor processor;
    const auto preset = parsePresetXml (presetText ("<ParameterSettings processor-id=\"00000000-0000-0000-0000000000000001\">"
                                                    "<Parameter id=\"0\" value=\"1.0\"/></ParameterSettings>"));

    EXPECT_FALSE (processor.applyPresetXml (*preset));
    // Once added, the other id is accepted alongside testProcessorId.
    processor.addAcceptedProcessorId (Guid::fromString ("00000000-0000-0000-0000000000000001"));
    EXPECT_TRUE (processor.applyPresetXml (*preset));
    EXPECT_EQ (processor.getParameterValue (TestProcessor::gainIndex), 1.0f);
}

TEST_F (ProcessorSettingsManagerTest, CustomDataTravelsInBase64)
{
    ManagedCustomDataProcessor source;
    source.items = { TestCustomDataProcessor::makeItem ("alpha", "xyz"), TestCustomDataProcessor::makeItem ("empty", ""),
                     TestCustomDataProcessor::makeItem ("no name", "lost") };

    // createPresetXml writes one child per item, with a binaryData attribute in juce MemoryBlock
    // base64 form. An item with empty data still gets a child.
    const auto preset = source.createPresetXml ({});
    const auto* customData = preset->getChildByName ("CustomData");
    ASSERT_EQ (customData->getNumChildElements(), 2) << "an item named with a blank cannot be an element";

    juce::MemoryBlock xyz ("xyz", 3);
    EXPECT_EQ (customData->getChildElement (0)->getStringAttribute ("binaryData"), xyz.toBase64Encoding());

    ManagedCustomDataProcessor target;
    target.items = { TestCustomDataProcessor::makeItem ("old", "1") };
    // Applying replaces the item list: the old item is gone, and the two written items come back
    // in their order.
    ASSERT_TRUE (target.applyPresetXml (*preset));
    ASSERT_EQ (target.items.size(), 2u);
    EXPECT_EQ (target.items[0].name, "alpha");
    EXPECT_EQ (TestCustomDataProcessor::itemText (target.items[0]), "xyz");
    EXPECT_EQ (target.items[1].name, "empty");
    EXPECT_EQ (TestCustomDataProcessor::itemText (target.items[1]), "");

    // Without a CustomData element the reset leaves the items cleared.
    ASSERT_TRUE (target.applyPresetXml (*parsePresetXml ("<Preset><ParameterSettings/></Preset>")));
    EXPECT_TRUE (target.items.empty());
}

TEST_F (ProcessorSettingsManagerTest, CustomDataThatDoesNotDecodeRejectsThePreset)
{
    // Each string breaks the size-dot-base64 form: a size too large, a negative size, a size
    // beyond any integer, no dot, or a non-digit in the size.
    const char* damaged[] = { "2000000000.AB", "-5.AB", "99999999999999999999.AB", "noDot", "12x.AB" };

    for (const char* binaryData : damaged)
    {
        ManagedCustomDataProcessor processor;
        processor.items = { TestCustomDataProcessor::makeItem ("kept", "1") };
        processor.setParameterValue (TestProcessor::gainIndex, 3.0f, nullptr, false);
        const auto preset = parsePresetXml (presetText ("<ParameterSettings/>", "<CustomData><item binaryData=\"" + juce::String (binaryData) + "\"/></CustomData>"));

        // Decoding happens before the reset, so gain, items and the setCustomDataCalls counter all
        // stay untouched.
        EXPECT_FALSE (processor.applyPresetXml (*preset)) << binaryData;
        EXPECT_EQ (processor.getParameterValue (TestProcessor::gainIndex), 3.0f) << binaryData;
        ASSERT_EQ (processor.items.size(), 1u) << binaryData;
        EXPECT_EQ (processor.setCustomDataCalls, 0) << binaryData;
    }
}

//==============================================================================
// Preset files

TEST_F (ProcessorSettingsManagerTest, PresetFileRoundTrip)
{
    ManagedProcessor processor;
    setValues (processor, -12.5f, 4.0f, 0.0f);
    const auto file = root.get().getChildFile ("exports/Warm.xml");
    file.getParentDirectory().createDirectory();

    record (processor);
    ASSERT_TRUE (processor.savePresetFile (file));
    EXPECT_EQ (processor.getCurrentPresetName(), "Warm");
    EXPECT_TRUE (log.empty()) << "saving names the preset silently";

    // The file has an XML declaration, a blank line, CRLF line ends and two-space indents. The
    // file's stem became the current name.
    const char* expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                           "\r\n"
                           "<Preset>\r\n"
                           "  <ParameterSettings processor-id=\"12345678-9abc-def0-8877665544332211\">\r\n"
                           "    <Parameter id=\"0\" unit=\"dB\" value=\"-12.5\" name=\"Gain\"/>\r\n"
                           "    <Parameter id=\"1\" unit=\"\" value=\"4.0\" name=\"Mode\"/>\r\n"
                           "    <Parameter id=\"2\" unit=\"\" value=\"0.0\" name=\"Enabled\"/>\r\n"
                           "  </ParameterSettings>\r\n"
                           "  <CustomData/>\r\n"
                           "</Preset>\r\n";
    EXPECT_EQ (file.loadFileAsString().toStdString(), expected);

    ManagedProcessor fresh;
    record (fresh);
    // Loading with an empty name uses the file's stem and announces it last.
    ASSERT_TRUE (fresh.loadPresetFile (file, {}));
    EXPECT_EQ (values (fresh), (std::vector<float> { -12.5f, 4.0f, 0.0f }));
    EXPECT_EQ (fresh.getCurrentPresetName(), "Warm");
    EXPECT_EQ (log.back(), "name Warm");

    // A given name overrides the stem.
    ASSERT_TRUE (fresh.loadPresetFile (file, "Given"));
    EXPECT_EQ (fresh.getCurrentPresetName(), "Given");
    stopRecording (fresh);
    stopRecording (processor);
}

TEST_F (ProcessorSettingsManagerTest, NamedPresetFileAnnouncesBothNames)
{
    ManagedProcessor processor;
    const auto file = root.write ("Song.xml", presetText ("<ParameterSettings preset-name=\"Inside\"/>"));

    record (processor);
    ASSERT_TRUE (processor.loadPresetFile (file, {}));

    std::vector<std::string> names;
    // Only lines starting with name are kept. The inner preset-name is announced before the file's
    // name.
    std::copy_if (log.begin(), log.end(), std::back_inserter (names), [] (const std::string& line) { return line.rfind ("name", 0) == 0; });
    EXPECT_EQ (names, (std::vector<std::string> { "name Inside", "name Song" }));
    stopRecording (processor);
}

TEST_F (ProcessorSettingsManagerTest, FailedFileLoadsChangeNothingAndKeepTheCurrentDirectory)
{
    const auto other = root.write ("other.xml", presetText ("<ParameterSettings processor-id=\"00000000-0000-0000-0000000000000001\"/>"));
    // A DOCTYPE in front of an otherwise valid preset is rejected as well.
    const auto doctype = root.write ("doctype.xml", "<!DOCTYPE Preset SYSTEM \"x.dtd\">" + presetText ("<ParameterSettings/>"));
    const auto broken = root.write ("broken.xml", "<Preset><ParameterSettings>");
    const auto workingFolder = root.get().getChildFile ("cwd");
    workingFolder.createDirectory();

    // Loads run with a known current directory, so any change made while loading would show.
    const auto previousDirectory = juce::File::getCurrentWorkingDirectory();
    workingFolder.setAsCurrentWorkingDirectory();

    {
        ManagedProcessor processor;
        setValues (processor, 2.0f, 2.0f, 0.0f);
        record (processor);

        // Covers a foreign id, a DOCTYPE, broken XML, a missing file and a folder. Passing a name
        // makes none of them succeed.
        for (const auto& file : { other, doctype, broken, root.get().getChildFile ("missing.xml"), root.get() })
        {
            EXPECT_FALSE (processor.loadPresetFile (file, "Name")) << file.getFileName();
            EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), workingFolder) << file.getFileName();
        }

        // A good file does not move the current directory either.
        EXPECT_TRUE (processor.loadPresetFile (root.write ("good.xml", presetText ("<ParameterSettings/>")), {}));
        EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), workingFolder);

        log.clear();
        setValues (processor, 2.0f, 2.0f, 0.0f);
        // A file that does not parse fails before the reset, so no gestures are sent and values
        // stay 2, 2, 0.
        EXPECT_FALSE (processor.loadPresetFile (broken, {}));
        EXPECT_TRUE (log.empty());
        EXPECT_EQ (values (processor), (std::vector<float> { 2.0f, 2.0f, 0.0f }));
        stopRecording (processor);
    }

    // The current directory is process-wide, so it is put back for later tests.
    previousDirectory.setAsCurrentWorkingDirectory();
}

TEST_F (ProcessorSettingsManagerTest, PathsLoadTheResetMarkerAndOnlyAbsoluteFiles)
{
    ManagedProcessor processor;
    const auto workingFolder = root.get().getChildFile ("cwd");
    root.write ("cwd/Near.xml", presetText ("<ParameterSettings><Parameter id=\"0\" value=\"5\"/></ParameterSettings>"));
    // A file named like the marker sits in the current directory, to show the marker never reads
    // from disk.
    root.write ("cwd/#RESET#", presetText ("<ParameterSettings><Parameter id=\"0\" value=\"5\"/></ParameterSettings>"));

    const auto previousDirectory = juce::File::getCurrentWorkingDirectory();
    workingFolder.setAsCurrentWorkingDirectory();

    processor.setParameterValue (TestProcessor::gainIndex, 2.0f, nullptr, false);
    // Relative paths and an empty path fail rather than resolving against the current directory.
    EXPECT_FALSE (processor.loadPresetFromPath ("Near.xml", {}));
    EXPECT_FALSE (processor.loadPresetFromPath ({}, {}));
    EXPECT_EQ (processor.getParameterValue (TestProcessor::gainIndex), 2.0f) << "relative paths are not resolved";

    processor.setCurrentPresetName ("Elsewhere");
    record (processor);
    // The marker loads the Reset entry: defaults, name Reset and index 0. The given name is
    // ignored.
    EXPECT_TRUE (processor.loadPresetFromPath (ProcessorSettingsManager::resetPresetPath, "ignored"));
    EXPECT_EQ (processor.getParameterValue (TestProcessor::gainIndex), 0.0f) << "the marker is the Reset entry, not a file";
    EXPECT_EQ (processor.getCurrentPresetName(), "Reset");
    EXPECT_EQ (processor.getCurrentPresetIndex(), 0);
    EXPECT_EQ (log.back(), "loaded");

    // An absolute path to the same file loads it.
    EXPECT_TRUE (processor.loadPresetFromPath (workingFolder.getChildFile ("Near.xml").getFullPathName(), {}));
    EXPECT_EQ (processor.getParameterValue (TestProcessor::gainIndex), 5.0f);
    stopRecording (processor);

    previousDirectory.setAsCurrentWorkingDirectory();
}

//==============================================================================
// Preset folders, tree and list

TEST_F (ProcessorSettingsManagerTest, InitialiseFindsTheFoldersAndCreatesTheUserFolder)
{
    ManagedProcessor processor;
    EXPECT_EQ (processor.getFactoryPresetFolder(), factoryFolder());
    EXPECT_EQ (processor.getUserPresetFolder(), userFolder());
    EXPECT_TRUE (userFolder().isDirectory());
    // Only the user folder is created; a missing factory folder stays absent.
    EXPECT_FALSE (factoryFolder().exists());

    EXPECT_EQ (processor.getNumPresets(), 1);
    EXPECT_EQ (processor.getPresetName (0), "Reset");
    EXPECT_EQ (processor.getCurrentPresetIndex(), 0);
    EXPECT_EQ (processor.getCurrentPresetName(), "Reset");
    // With no files, Reset is the only entry, and it sits in the factory group at index 0.
    EXPECT_EQ (render (processor.getPresetTree()), "Root(Factory presets(Reset 0), User presets())");
}

TEST_F (ProcessorSettingsManagerTest, ColonsInTheNameBecomeBlanksAndMissingRootsGiveNoFolder)
{
    class Colon : public TestProcessor, public ProcessorSettingsManager
    {
    public:
        Colon() { initialise (this); }
        std::string getName() const override { return "Test:Processor"; }
    };

    {
        Colon processor;
        // The colon becomes a blank, so this processor shares the user folder of Test Processor.
        EXPECT_EQ (processor.getUserPresetFolder(), userFolder());
    }

    // Empty roots give empty files for both folders, while the list still holds Reset.
    const rimo::test::ScopedApplicationDataRoots none ({ "", "" });
    ManagedProcessor processor;
    EXPECT_EQ (processor.getFactoryPresetFolder(), juce::File());
    EXPECT_EQ (processor.getUserPresetFolder(), juce::File());
    EXPECT_EQ (processor.getNumPresets(), 1);
}

TEST_F (ProcessorSettingsManagerTest, ExampleFoldersGiveTheListAndTheTree)
{
    for (const char* path : { "B.xml", "a.xml", "Drums/X.xml" })
        writeFactory (path);

    for (const char* path : { "U.xml", "Mine/M.xml" })
        writeUser (path);

    ManagedProcessor processor;
    // The flat list runs Reset, top-level factory files sorted ignoring case, factory subfolder
    // files, then the same order for user presets. So a and B are 1 and 2, Drums/X is 3, U is 4
    // and Mine/M is 5.
    EXPECT_EQ (listNames (processor), (std::vector<std::string> { "Reset", "a", "B", "X", "U", "M" }));
    // The tree puts folders before files and lists Reset after the factory files, while each index
    // keeps its list position.
    EXPECT_EQ (render (processor.getPresetTree()),
               "Root(Factory presets(Drums(X 3), a 1, B 2, Reset 0), User presets(Mine(M 5), U 4))");
    EXPECT_EQ (processor.getPresetPath (0), ProcessorSettingsManager::resetPresetPath);
    EXPECT_EQ (processor.getPresetPath (3), factoryFolder().getChildFile ("Drums/X.xml").getFullPathName());
    // Index 6 is past the last entry and gives an empty path.
    EXPECT_EQ (processor.getPresetPath (6), juce::String());
}

TEST_F (ProcessorSettingsManagerTest, NamesFollowTheFileNameRules)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> files;
        const char* factoryTree;
    };

    // Only .xml files at most one folder deep count, matched ignoring case. A folder keeps its
    // name up to its last dot, a deeper folder shows as an empty group, and hidden files are
    // listed.
    const Case cases[] = {
        { "dots inside a file name stay", { "A.B.xml" }, "Factory presets(A.B 1, Reset 0)" },
        { "a folder name ends at its last dot", { "Pop.Rock/x.xml" }, "Factory presets(Pop(x 1), Reset 0)" },
        { "extension in capitals", { "Song.XML" }, "Factory presets(Song 1, Reset 0)" },
        { "sorted ignoring case", { "Zeta.xml", "alpha.xml" }, "Factory presets(alpha 1, Zeta 2, Reset 0)" },
        { "folders sorted ignoring case", { "b/x.xml", "A/y.xml" }, "Factory presets(A(y 1), b(x 2), Reset 0)" },
        { "deeper folders ignored", { "Deep/Deeper/y.xml" }, "Factory presets(Deep(), Reset 0)" },
        { "other extensions ignored", { "notes.txt", "x.xml.bak" }, "Factory presets(Reset 0)" },
        { "hidden files listed", { ".hidden.xml" }, "Factory presets(.hidden 1, Reset 0)" },
    };

    for (const auto& c : cases)
    {
        // Each case starts from an empty factory folder, so files from the previous case do not
        // remain.
        factoryFolder().deleteRecursively();

        for (const char* path : c.files)
            writeFactory (path);

        ManagedProcessor processor;
        const auto tree = render (processor.getPresetTree());
        // Position 5 skips Root(, and the cut ends before the user group, leaving only the factory
        // group.
        EXPECT_EQ (tree.substr (5, tree.find (", User presets") - 5), c.factoryTree) << c.what;
    }
}

TEST_F (ProcessorSettingsManagerTest, FactoryNamesAreTranslatedUserNamesAreNot)
{
    writeFactory ("Warm.xml");
    writeFactory ("Warm/Sub.xml");
    writeUser ("Warm.xml");

    // The mappings are live only while the processor is built, so the tree's names were translated
    // when initialise ran.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("language: German\n"
                                                                            "\"Reset\" = \"Zuruecksetzen\"\n"
                                                                            "\"Factory presets\" = \"Werksvorgaben\"\n"
                                                                            "\"User presets\" = \"Eigene Vorgaben\"\n"
                                                                            "\"Warm\" = \"Warmer Klang\"\n",
                                                                            false));
    ManagedProcessor processor;
    juce::LocalisedStrings::setCurrentMappings (nullptr);

    // Factory files, factory folders and both group names are translated; the user file named Warm
    // is not.
    EXPECT_EQ (render (processor.getPresetTree()),
               "Root(Werksvorgaben(Warmer Klang(Sub 2), Warmer Klang 1, Zuruecksetzen 0), Eigene Vorgaben(Warm 3))");
    EXPECT_EQ (processor.getCurrentPresetName(), "Zuruecksetzen");
}

TEST_F (ProcessorSettingsManagerTest, RebuildFollowsTheFoldersAndKeepsTheCurrentEntry)
{
    writeFactory ("a.xml");
    ManagedProcessor processor;
    const auto handle = processor.getPresetTree();
    // Entry 1 becomes current so the rebuild can be seen keeping it.
    processor.loadPreset (1);

    writeUser ("b.xml");
    EXPECT_EQ (processor.getNumPresets(), 2) << "the list follows the last rebuild";
    processor.rebuildPresetTree();

    EXPECT_EQ (listNames (processor), (std::vector<std::string> { "Reset", "a", "b" }));
    EXPECT_EQ (render (handle), "Root(Factory presets(a 1, Reset 0), User presets(b 2))")
        << "a handle taken before the rebuild sees the new presets";
    // getPresetTree returns the same tree before and after the rebuild, so a stored handle stays
    // valid.
    EXPECT_EQ (handle, processor.getPresetTree());
    EXPECT_EQ (processor.getCurrentPresetIndex(), 1);
    EXPECT_EQ (processor.getCurrentPresetName(), "a");
}

TEST_F (ProcessorSettingsManagerTest, LoadingFromTheListRecordsOneUndoStep)
{
    root.write ("common/Rimo Digital/Test Processor/Presets/Loud.xml",
                presetText ("<ParameterSettings><Parameter id=\"0\" value=\"12\"/></ParameterSettings>"));
    // A file that is not XML is still listed, by its stem.
    root.write ("common/Rimo Digital/Test Processor/Presets/Not a preset.xml", "nothing");
    ManagedProcessor processor;
    ASSERT_EQ (listNames (processor), (std::vector<std::string> { "Reset", "Loud", "Not a preset" }));

    record (processor);
    processor.loadPreset (1);
    EXPECT_EQ (processor.getParameterValue (TestProcessor::gainIndex), 12.0f);
    EXPECT_EQ (processor.getCurrentPresetName(), "Loud");
    // Each loadPreset pushes one undo state before loading, even for a file that fails.
    EXPECT_EQ (processor.getNumUndoStates(), 1u);

    processor.loadPreset (2);
    EXPECT_EQ (processor.getCurrentPresetIndex(), 2) << "the index moves even when the file fails";
    EXPECT_EQ (processor.getCurrentPresetName(), "Loud");
    EXPECT_EQ (processor.getParameterValue (TestProcessor::gainIndex), 12.0f);
    EXPECT_EQ (processor.getNumUndoStates(), 2u);

    log.clear();
    // Indices below 0 or at or past the count of 3 are ignored, with no event and no undo state.
    for (int outside : { -1, 3, 1000 })
        processor.loadPreset (outside);

    EXPECT_TRUE (log.empty());
    EXPECT_EQ (processor.getCurrentPresetIndex(), 2);
    EXPECT_EQ (processor.getNumUndoStates(), 2u);

    processor.loadPreset (0);
    EXPECT_EQ (processor.getParameterValue (TestProcessor::gainIndex), 0.0f);
    EXPECT_EQ (processor.getCurrentPresetName(), "Reset");
    // For Reset, the name notice comes before loaded, the reverse of a file load.
    const std::vector<std::string> tail (log.end() - 2, log.end());
    EXPECT_EQ (tail, (std::vector<std::string> { "name Reset", "loaded" }));

    // The undo state pushed by loadPreset (0) holds gain 12, so undo brings it back.
    processor.undo();
    EXPECT_EQ (processor.getParameterValue (TestProcessor::gainIndex), 12.0f);
    stopRecording (processor);
}

TEST_F (ProcessorSettingsManagerTest, ListenerMayRebuildTheListWhileAPresetLoads)
{
    class Rebuilder : public ProcessorSettingsManager::Listener
    {
    public:
        Rebuilder (ProcessorSettingsManager& m, juce::File f)
            : manager (m),
              newFile (std::move (f))
        {}

        // This runs during the load, when the inner preset-name is announced. It writes A.xml,
        // which sorts before Inner and takes entry 1, then rebuilds the list.
        void presetNameChanged (const juce::String&) override
        {
            newFile.replaceWithText ("<Preset/>");
            manager.rebuildPresetTree();
        }

    private:
        ProcessorSettingsManager& manager;
        juce::File newFile;
    };

    root.write ("common/Rimo Digital/Test Processor/Presets/Inner.xml", presetText ("<ParameterSettings preset-name=\"Named\"/>"));
    ManagedProcessor processor;
    Rebuilder rebuilder (processor, factoryFolder().getChildFile ("A.xml"));
    processor.ProcessorSettingsManager::addListener (&rebuilder);

    // The load keeps the name of the file it opened, Inner, even though entry 1 changed while it
    // ran.
    processor.loadPreset (1);
    EXPECT_EQ (processor.getCurrentPresetName(), "Inner") << "entry 1 is now A.xml";
    processor.ProcessorSettingsManager::removeListener (&rebuilder);
}

TEST_F (ProcessorSettingsManagerTest, PreviousAndNextWrapAround)
{
    for (const char* path : { "1.xml", "2.xml", "3.xml", "4.xml" })
        writeFactory (path);

    ManagedProcessor processor;
    ASSERT_EQ (processor.getNumPresets(), 5);

    struct Step
    {
        bool next;
        int indexAfter;
    };

    // With 5 entries, previous from 0 wraps to 4, then goes to 3. Next goes to 4, wraps to 0, then
    // goes to 1.
    const Step steps[] = { { false, 4 }, { false, 3 }, { true, 4 }, { true, 0 }, { true, 1 } };

    for (const auto& step : steps)
    {
        step.next ? processor.loadNextPreset() : processor.loadPreviousPreset();
        EXPECT_EQ (processor.getCurrentPresetIndex(), step.indexAfter);
    }

    // A rebuild that shrinks the list leaves the index behind its end.
    processor.loadPreset (4);
    for (const char* path : { "2.xml", "3.xml", "4.xml" })
        factoryFolder().getChildFile (path).deleteFile();

    // The list shrinks to Reset and 1.xml while the index stays at 4.
    processor.rebuildPresetTree();
    // From an index past the end, previous lands on the last entry, 1; next from there wraps to 0.
    processor.loadPreviousPreset();
    EXPECT_EQ (processor.getCurrentPresetIndex(), 1);
    processor.loadNextPreset();
    EXPECT_EQ (processor.getCurrentPresetIndex(), 0);
}

TEST_F (ProcessorSettingsManagerTest, NextFromTheOnlyEntryReloadsReset)
{
    ManagedProcessor processor;
    processor.setParameterValue (TestProcessor::gainIndex, 3.0f, nullptr, false);
    // With one entry, next wraps onto Reset itself and reloads it, so the gain of 3 returns to 0.
    processor.loadNextPreset();
    EXPECT_EQ (processor.getCurrentPresetIndex(), 0);
    EXPECT_EQ (processor.getParameterValue (TestProcessor::gainIndex), 0.0f);
}

TEST_F (ProcessorSettingsManagerTest, RenamingChangesNamesSilently)
{
    writeFactory ("a.xml");
    writeFactory ("b.xml");
    ManagedProcessor processor;
    processor.loadPreset (1);

    record (processor);
    // Renaming changes list names only, sends no event and ignores indices outside 0 to 2.
    // Renaming the current entry renames the current preset too.
    processor.renamePreset (1, "Renamed");
    processor.renamePreset (2, "Other");
    processor.renamePreset (3, "Outside");
    processor.renamePreset (-1, "Outside");

    EXPECT_TRUE (log.empty());
    EXPECT_EQ (listNames (processor), (std::vector<std::string> { "Reset", "Renamed", "Other" }));
    EXPECT_EQ (processor.getCurrentPresetName(), "Renamed");

    // A rebuild reads names from the files again, dropping the renames.
    processor.rebuildPresetTree();
    EXPECT_EQ (listNames (processor), (std::vector<std::string> { "Reset", "a", "b" }));
    stopRecording (processor);
}

TEST_F (ProcessorSettingsManagerTest, FindsEntriesByTheirWholePath)
{
    writeFactory ("a.xml");
    writeUser ("b.xml");
    ManagedProcessor processor;
    const auto b = userFolder().getChildFile ("b.xml").getFullPathName();

    // Matching is exact and case sensitive on the whole path. A bare file name, the path in
    // capitals and an empty path all give -1.
    const struct
    {
        juce::String path;
        int index;
    } cases[] = {
        { ProcessorSettingsManager::resetPresetPath, 0 },
        { b, 2 },
        { "b.xml", -1 },
        { b.toUpperCase(), -1 },
        { {}, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor.findPresetIndex (c.path), c.index) << c.path;
}

TEST_F (ProcessorSettingsManagerTest, SelectingAnEntryLoadsNothingAndStepsGoOnFromIt)
{
    for (const char* path : { "1.xml", "2.xml", "3.xml" })
        writeFactory (path);

    ManagedProcessor processor;
    processor.setParameterValue (TestProcessor::gainIndex, 5.0f, nullptr, false);
    record (processor);

    // Only 2 lies within the four entries. Selecting it moves the index without loading, notifying
    // or pushing an undo state.
    for (const int index : { 2, -1, 4 })
        processor.setCurrentPresetIndex (index);

    EXPECT_EQ (processor.getCurrentPresetIndex(), 2) << "indices outside the list are ignored";
    EXPECT_TRUE (log.empty());
    EXPECT_EQ (processor.getParameterValue (TestProcessor::gainIndex), 5.0f);
    EXPECT_EQ (processor.getCurrentPresetName(), "Reset");
    EXPECT_EQ (processor.getNumUndoStates(), 0u);
    stopRecording (processor);

    // Stepping continues from the selected index, so next goes to 3.
    processor.loadNextPreset();
    EXPECT_EQ (processor.getCurrentPresetIndex(), 3);
}

TEST_F (ProcessorSettingsManagerTest, FindsPresetsByNameIgnoringCase)
{
    writeFactory ("Resonant.xml");
    writeUser ("Bass.xml");
    ManagedProcessor processor;

    using Results = std::vector<std::pair<juce::String, juce::String>>;
    // The stale pair checks that findPresets empties the results before filling them.
    Results results { { "stale", "stale" } };

    // Finds names containing the text, ignoring case, and returns path and name pairs in list
    // order, so res finds both Reset and Resonant.
    processor.findPresets ("res", results);
    EXPECT_EQ (results, (Results { { "#RESET#", "Reset" }, { factoryFolder().getChildFile ("Resonant.xml").getFullPathName(), "Resonant" } }));

    processor.findPresets ("BASS", results);
    EXPECT_EQ (results, (Results { { userFolder().getChildFile ("Bass.xml").getFullPathName(), "Bass" } }));

    // An empty text matches all three entries.
    processor.findPresets ({}, results);
    EXPECT_EQ (results.size(), 3u);

    processor.findPresets ("zzz", results);
    EXPECT_TRUE (results.empty());
}
