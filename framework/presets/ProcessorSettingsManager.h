#pragma once

#include "framework/processor/BaseAudioProcessor.h"
#include "framework/processor/BaseCustomData.h"
#include "framework/processor/CustomDataItem.h"
#include "framework/streams/MemoryStream.h"
#include "framework/values/Guid.h"
#include "framework/values/SingleThreadListenerList.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rimo
{

class BasePropertyRepresentation;

/** Everything about a processor's settings that is not the processor's own
    state: snapshots for undo, redo and A/B comparison, the current preset name
    with its listeners, preset files and the preset list of the factory and user
    folders.

    A product processor derives from its processor class and from this class and
    calls initialise with itself from its constructor; the host bridge and the
    editors find the manager by a dynamic cast of the processor.

    Threads: message thread, or the thread on which the host sets programs and
    state; callers never run two operations at once. No lock. Snapshots and
    presets set parameters through the processor's atomic storage, so audio may
    keep running. Listener calls run on the calling thread. */
class ProcessorSettingsManager
{
public:
    /** Hears about the current preset name. Removes itself before it dies. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** name is now the current preset name (sent also when it did not change). */
        virtual void presetNameChanged (const juce::String& name) = 0;
    };

    /** One entry of the preset list: its display name and its file's full path
        (resetPresetPath for the Reset entry). */
    struct PresetEntry
    {
        juce::String name;
        juce::String path;
    };

    /** Marks the preset name at the end of a snapshot. */
    static constexpr std::uint64_t snapshotPresetNameTag = 0x8704AF4A0943473Eull;

    /** The path of the Reset entry; names no file. */
    static constexpr const char* resetPresetPath = "#RESET#";

    /** Unbound: initialise must come before any other operation. */
    ProcessorSettingsManager() = default;
    virtual ~ProcessorSettingsManager() = default;

    ProcessorSettingsManager (const ProcessorSettingsManager&) = delete;
    ProcessorSettingsManager& operator= (const ProcessorSettingsManager&) = delete;

    //==============================================================================
    // Hooks for derived processors (ProcessorSettingsManager.cpp).

    /** Appends representations of the processor's own settings for the editor's
        preferences; nothing by default. */
    virtual void getPropertyRepresentations (std::vector<std::shared_ptr<BasePropertyRepresentation>>& representations);

    /** Appends (settings-file key, property id) pairs that the host bridge stores
        as processor settings; nothing by default. */
    virtual void getPersistentProperties (std::vector<std::pair<std::string, std::int32_t>>& properties);

    /** Lets a derived class apply an accepted preset element itself, after the
        processor was reset to its defaults; returns true when it did. False by
        default. */
    virtual bool handlePresetXml (const juce::XmlElement& preset);

    //==============================================================================
    // Lifecycle, listeners, name (ProcessorSettingsManager.cpp).

    /** Binds processor (not owned; usually this object itself), takes the A/B
        compare snapshot of its current state with an empty name, accepts its
        identifier in presets, finds the preset folders (creating the user folder),
        scans the preset list and makes the Reset entry current, with its name and
        without notifying. Allocates; reads and writes the file system. */
    void initialise (audio::BaseAudioProcessor* processor);

    /** Appends listener; a listener added twice is called twice. Allocates. */
    void addListener (Listener* listener);

    /** Removes every entry equal to listener; safe from inside a notification. */
    void removeListener (Listener* listener);

    /** The current preset's name. */
    juce::String getCurrentPresetName() const;

    /** Makes name current and tells every listener. */
    void setCurrentPresetName (const juce::String& name);

    //==============================================================================
    // Snapshots for undo, redo and A/B (ProcessorSettingsManagerSnapshots.cpp):
    // the processor state stream, a BaseCustomData processor's items once more,
    // snapshotPresetNameTag and the preset name (int32 length, UTF-8). They never
    // leave memory.

    /** Writes a snapshot of the current state and name into stream from position
        0 (bytes past the new end stay as they were). True; false only for a null
        stream or an unbound manager. Allocates. */
    bool storeState (const std::shared_ptr<files::MemoryStream>& stream);

    /** Makes a snapshot current: the processor reads its state as a user's change
        (loadStateAsGestures: a gesture for each parameter whose value changes, so
        the host bridge tells the host; then stateLoaded), a BaseCustomData
        processor gets the items, and when the tagged name follows it becomes
        current and the listeners hear it. Records no undo step. False, changing
        nothing, for a stream under 16 bytes or one whose processor state the
        processor rejects; damaged items or name after an accepted state are left
        unapplied. Allocates. */
    bool restoreState (const std::shared_ptr<files::MemoryStream>& stream);

    /** Records the current state for undo and forgets every redo snapshot. */
    void pushUndoState();

    /** The current state as storeState writes it, the form of an undo step.
        Allocates. */
    std::shared_ptr<files::MemoryStream> takeSnapshot();

    /** Records earlierState, taken by takeSnapshot when a user's gesture began,
        for undo and forgets every redo snapshot, when the state has changed since; otherwise changes nothing, so a gesture that changed
        nothing leaves undo and redo as they were. True when it recorded.
        Allocates. */
    bool pushUndoStateIfChanged (std::shared_ptr<files::MemoryStream> earlierState);

    /** Steps back to the last undo snapshot, keeping the current state for redo;
        nothing when there is none. The changed parameters are set as gestures
        (restoreState). */
    void undo();

    /** Steps forward to the last redo snapshot, keeping the current state for
        undo; nothing when there is none. The changed parameters are set as
        gestures (restoreState). */
    void redo();

    /** The numbers of snapshots undo and redo can step to (no limit). */
    std::size_t getNumUndoStates() const noexcept { return undoStates.size(); }
    std::size_t getNumRedoStates() const noexcept { return redoStates.size(); }

    /** Exchanges the current state with the A/B compare snapshot; twice returns
        to the start. The changed parameters are set as gestures (restoreState).
        Leaves undo and redo alone. */
    void swapCompareState();

    /** Copies the current state into the compare snapshot; storeState's result. */
    bool storeCompareState();

    //==============================================================================
    // Preset XML and preset files (ProcessorSettingsManagerPresetXml.cpp): a
    // "Preset" element with "ParameterSettings" ("processor-id", optional
    // "preset-name", one "Parameter" per parameter with "id", "unit", "value",
    // "name") and "CustomData" (one element per item, "binaryData" in JUCE's
    // base-64 form). The same element is a preset file and the clipboard text.
    // Reading element names ignores case; attribute names must match.

    /** A new "Preset" element of the current settings, with "preset-name" only
        when presetName is not empty. Allocates. */
    std::unique_ptr<juce::XmlElement> createPresetXml (const juce::String& presetName) const;

    /** A new "CustomData" element, never null: one child per item of a
        BaseCustomData processor whose getCustomData succeeds (items whose name is
        no XML name are left out, as no reader could take them back). Allocates. */
    std::unique_ptr<juce::XmlElement> createCustomDataXml() const;

    /** Applies a preset element. It is checked first: "ParameterSettings" must be
        present, a non-empty "processor-id" must be an identifier of
        getAcceptedProcessorIds(), and custom data must decode; otherwise the result
        is false and nothing changes (no reset, no gesture, no notification). An
        accepted preset resets every parameter, announces a non-empty
        "preset-name", sets each named parameter as a gesture (values that are not
        finite are skipped, others clamped to the float range), sends stateLoaded
        and replaces the custom data. No exception leaves it: one from a listener
        or from memory gives false. Allocates. */
    bool applyPresetXml (const juce::XmlElement& preset);

    /** Whether applyPresetXml would accept preset, checked the same way, without
        changing anything. Allocates. */
    bool isAcceptedPresetXml (const juce::XmlElement& preset) const;

    /** Replaces a BaseCustomData processor's items by those of a "CustomData"
        element (a missing "binaryData" is an empty item); false for another
        processor, for data that does not decode, or when setCustomData refuses. */
    bool restoreCustomData (const juce::XmlElement& customData);

    /** Sets every parameter to its default as a gesture and clears a
        BaseCustomData processor's items. */
    void resetToDefaults();

    /** Reads a preset file (capped and checked as parsePresetXml says) and applies
        it; on success the name becomes presetName, or the file name without
        extension when that is empty, and the listeners hear it. Never changes the
        process's current directory. False, with no exception, for a file that is
        missing, unreadable, refused or rejected. */
    bool loadPresetFile (const juce::File& file, const juce::String& presetName);

    /** Loads a preset by the path text of a list entry or search result:
        resetPresetPath loads the Reset entry (defaults, its name, stateLoaded) and
        makes it current; an absolute path loads that file as loadPresetFile does;
        anything else gives false without touching the file system. */
    bool loadPresetFromPath (const juce::String& path, const juce::String& presetName);

    /** Writes the current settings as a preset file without a name; on success
        the current name becomes the file name without extension, without
        notifying. Returns whether writing worked. */
    bool savePresetFile (const juce::File& file);

    /** Identifiers a preset's "processor-id" may name; the processor's own after
        initialise. */
    const std::vector<Guid>& getAcceptedProcessorIds() const noexcept { return acceptedProcessorIds; }

    /** Accepts presets of another processor type too (a predecessor product). */
    void addAcceptedProcessorId (const Guid& processorId);

    //==============================================================================
    // Preset folders, tree and list (ProcessorSettingsManagerPresetList.cpp).
    // The list is entry 0 "Reset", then the factory folder's presets, its
    // sub-folders' presets in folder order, the user folder's, and its
    // sub-folders'. The tree is a "Root" node holding the factory and the user
    // "PresetFolder" (property "Name"); each holds its sub-folder
    // "PresetFolder"s, then its "Preset"s ("Name", and "Index" into the list as
    // an int); the factory folder ends with Reset. Only files matching "*.xml"
    // in any letter case, one sub-folder level deep, sorted ignoring case.
    // Factory names, the folder titles and "Reset" go through juce::translate.
    //
    // The tree is built by initialise, before anybody else holds the manager,
    // and after that rebuilt and read on the message thread only (the editor's
    // preset menu); a juce::ValueTree has no lock, so no other thread may touch
    // it. The list follows the class's rule: one caller at a time.

    /** Rescans both folders into the tree and the list; the current index and
        name stay. The root is refilled in place, so every handle from
        getPresetTree sees the new folders; handles to its former children are
        left detached. Message thread, or initialise; reads the file system;
        allocates. */
    void rebuildPresetTree();

    /** A handle that shares the preset tree's root: later rebuilds are visible
        through it. Message thread; does not allocate. */
    juce::ValueTree getPresetTree() const noexcept { return presetTree; }

    /** The number of list entries, Reset included. */
    int getNumPresets() const noexcept;

    /** An entry's name; empty for an index outside the list. */
    juce::String getPresetName (int index) const;

    /** An entry's path; empty for an index outside the list. */
    juce::String getPresetPath (int index) const;

    /** The index of the current entry. */
    int getCurrentPresetIndex() const noexcept { return currentPresetIndex; }

    /** Makes entry index current without loading it, for settings that already
        are that entry's (just saved into its file); the current name stays and
        nobody is notified. An index outside the list is ignored. */
    void setCurrentPresetIndex (int index) noexcept;

    /** The index of the entry whose path is path (resetPresetPath: the Reset
        entry), or -1 when no entry has it. Does not touch the file system. */
    int findPresetIndex (const juce::String& path) const;

    /** Records an undo step, makes entry index current and loads it (Reset: the
        defaults, its name, stateLoaded). The index stays current even when its
        file fails to load. An index outside the list is ignored. */
    void loadPreset (int index);

    /** loadPreset of the entry before or after the current one, wrapping around;
        nothing for an empty list. */
    void loadPreviousPreset();
    void loadNextPreset();

    /** Renames entry index until the next rebuild (the file keeps its name), and
        the current name when it is the current entry; nobody is notified. An
        index outside the list is ignored. */
    void renamePreset (int index, const juce::String& name);

    /** Replaces results by the (path, name) of every entry, Reset included, whose
        name contains text ignoring case; an empty text matches all. */
    void findPresets (const juce::String& text, std::vector<std::pair<juce::String, juce::String>>& results) const;

    /** The preset folders: the common and the per-user application-data folder
        (rimo::platform), then platform::makerName, the processor's name with
        every ":" made a blank, and "Presets". A folder without an application-data
        root is juce::File() and holds no presets. */
    const juce::File& getFactoryPresetFolder() const noexcept { return factoryPresetFolder; }
    const juce::File& getUserPresetFolder() const noexcept { return userPresetFolder; }

private:
    void findPresetFolders();
    void stepTo (std::vector<std::shared_ptr<files::MemoryStream>>& from, std::vector<std::shared_ptr<files::MemoryStream>>& keep);
    void notifyPresetName();
    void loadResetPreset();
    void stepPreset (int step);
    bool checkPreset (const juce::XmlElement& parameterSettings, const juce::XmlElement* customData,
                      std::vector<audio::CustomDataItem>& items) const;
    void applyParameters (const juce::XmlElement& parameterSettings);
    void scanPresetFolder (juce::ValueTree& node, const juce::File& folder, bool translate);
    void scanPresetFiles (juce::ValueTree& node, const juce::File& folder, bool translate);
    static juce::ValueTree makePresetNode (const juce::String& name, int index);
    audio::BaseCustomData* getCustomDataProcessor() const;

    audio::BaseAudioProcessor* processor = nullptr;
    SingleThreadListenerList<Listener> listeners;
    std::shared_ptr<files::MemoryStream> compareState;
    std::vector<std::shared_ptr<files::MemoryStream>> undoStates;
    std::vector<std::shared_ptr<files::MemoryStream>> redoStates;
    std::vector<Guid> acceptedProcessorIds;
    int currentPresetIndex = 0;
    juce::String currentPresetName;
    std::vector<PresetEntry> presets;
    juce::File factoryPresetFolder;
    juce::File userPresetFolder;
    juce::ValueTree presetTree { "Root" };
    int resetPresetIndex = 0;
};

} // namespace rimo
