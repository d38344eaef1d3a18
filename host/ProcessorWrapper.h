#pragma once

#include "framework/presets/ProcessorSettingsManager.h"
#include "framework/processor/BaseAudioProcessor.h"
#include "host/OutputAligner.h"
#include "host/ProgramHandoff.h"
#include "host/SettingsFile.h"
#include "host/SharedTheme.h"
#include "host/StateChunk.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace rimo
{

class ParameterWrapper;

/** The juce::AudioProcessor that every host format talks to: it wraps a shared
    BaseAudioProcessor and translates between the two interfaces. Buses and the
    layout rules of particular hosts, block processing with an OutputAligner that
    realigns a processor's block delay, latency reports, one host parameter per
    processor parameter, the state chunk, the presets as programs, the per-user
    settings file and the start of the UI language.

    Threads: construction, destruction, prepare, reset, layouts, state, programs
    and the settings run on the host's message or set-up thread, never while a
    block runs; processBlock runs on the audio thread, where it allocates signals
    per block as the processor's interface requires and takes no lock. */
class ProcessorWrapper : public juce::AudioProcessor,
                         public audio::BaseAudioProcessor::Listener,
                         public juce::VSTCallbackHandler
{
public:
    //==============================================================================
    // Identity and lifecycle (ProcessorWrapper.cpp).

    /** The bus description the constructor takes, for the creation function. */
    using juce::AudioProcessor::BusesProperties;

    /** Opens the settings file, names the suite on the processor, starts the UI
        language, listens to the processor, makes one host parameter per processor
        parameter (processor index order, holes skipped) and applies the stored
        processor settings. Message thread; allocates; reads files. */
    ProcessorWrapper (std::shared_ptr<audio::BaseAudioProcessor> processor, const juce::String& suiteName,
                      const juce::String& productName, const juce::String& version, const BusesProperties& buses);

    /** Stores the UI language and the processor settings, then leaves the
        processor's listeners; the JUCE base deletes the host parameters. */
    ~ProcessorWrapper() override;

    /** platform::makerName, a blank and the product name. */
    const juce::String getName() const override;

    /** The product name, "Brink". */
    virtual juce::String getProductName() const;

    /** No tail, no MIDI. */
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    /** The version text as first * 65536 + second * 256 + third (65595 for
        "1.0.59"); missing or non-numeric parts count as 0. */
    int getVersionNumber() const;
    static int versionNumberOf (const juce::String& versionText);

    /** The wrapped processor, shared. */
    std::shared_ptr<audio::BaseAudioProcessor> getProcessor() const;

    /** The track's name (UTF-8) and ARGB colour to the processor's properties
        processorProperty::trackName and trackColour, with notification. Message
        thread. */
    void updateTrackProperties (const TrackProperties& properties) override;

    /** Lets the host parameter of index read its description again. */
    void parameterInfoChanged (std::int32_t index) override;

    /** A look-ahead or oversampling change alters the latency of the blocks to
        come: the host is told at once, on the thread that made the change, so
        that it reads the new latency before the next block. Any thread;
        allocates nothing unless the latency changed. */
    void parameterChanged (std::int32_t index, float value, const void* sender) override;
    void stateLoaded() override;

    //==============================================================================
    // Bus layouts (ProcessorWrapperBusLayouts.cpp). Set-up thread.

    /** Channel cap of a main bus for ordinary hosts. */
    static constexpr int maxChannels = 64;

    /** Main buses with channels, not made of discrete channels alone, the same on
        both sides unless the processor allows otherwise (never in hosts named
        "live"), at most 64 channels (2 in "edius", and in "adobe premiere" hosts
        whose path contains "cs"). */
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    /** A format for a JUCE channel set: its channel count, the sample rate, and
        each channel's speaker type (0 for types without one). Allocates. */
    static audio::SignalFormat makeSignalFormat (const juce::AudioChannelSet& set, double sampleRateHz);

    //==============================================================================
    // Blocks and latency (ProcessorWrapperProcessing.cpp). Set-up thread unless
    // noted.

    /** Sets block size and formats, resets the processor, reports its latency and
        prepares the output aligner. A main bus without channels only sets
        one-channel formats (the aligner is prepared all the same). Allocates. */
    void prepareToPlay (double sampleRateHz, int maximumBlockSize) override;

    /** Nothing to free; blocks stop until the next prepareToPlay. */
    void releaseResources() override;

    /** Resets the processor and restarts the aligner with its block delay; the host
        is not told the latency here. */
    void reset() override;

    /** One block through the processor (bypass false or true). Audio thread. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    /** A new signal with the buffer's channels and samples, copied. Audio thread;
        allocates through the kit's recycling allocator. */
    static audio::Signal<float> copyBufferToSignal (const juce::AudioBuffer<float>& buffer);

    //==============================================================================
    // Programs: the settings manager's preset list; none without a manager
    // (ProcessorWrapperPrograms.cpp).

    /** Reads the millisecond counter; juce::Time::getMillisecondCounter unless a
        test replaces it. */
    using MillisecondCounter = std::function<std::uint32_t()>;

    /** Program changes this soon after a state restore are ignored, in ms. */
    static constexpr std::uint32_t programChangeHoldOffMs = 200;

    int getNumPrograms() override;
    /** The program handed over to the message thread and not yet loaded, else
        the settings manager's current preset. Any thread. */
    int getCurrentProgram() override;
    /** Loads the preset, unless the index is outside the list or a state was
        restored less than 200 ms ago; the host hears none of its gestures. Then
        as after a chunk its latency is announced, and the host is told that the
        program changed, so that it reads the values again. Any thread, loading
        where it is called, but on the thread that runs the blocks (the last
        block's) in any host but a VST 2.4 one: there it hands the program to the
        message thread without allocating or locking, and a later state, program
        or host edit of a value wins over it. */
    void setCurrentProgram (int index) override;
    /** The preset's name; empty outside the list. */
    const juce::String getProgramName (int index) override;
    /** Renames the list entry (and the current name when it is current) in memory. */
    void changeProgramName (int index, const juce::String& newName) override;

    /** Replaces the clock of the 200 ms rule; for tests. */
    void setMillisecondCounter (MillisecondCounter counter);

    //==============================================================================
    // State chunk (ProcessorWrapperState.cpp), as StateChunk encodes it: magic,
    // product code, version number, the processor state stream, presetNameTag and
    // the current preset name (int32 length, UTF-8), all little-endian. Message or
    // set-up thread; allocates.

    /** The chunk's first field: the characters RIMO read as a big-endian number. */
    static constexpr std::int32_t chunkMagic = StateChunk::magic;
    /** The four characters BRNK, the product code in the chunk's header. */
    static constexpr std::int32_t brinkProductCode = 0x42524e4b;
    /** Marks the length-prefixed preset name after the processor state. */
    static constexpr std::uint64_t presetNameTag = StateChunk::presetNameTag;
    /** Marks the older form: the name as single-byte characters up to a zero byte. */
    static constexpr std::uint64_t snapshotPresetNameTag = StateChunk::snapshotPresetNameTag;

    /** Both variants give the same chunk; the block ends up exactly as long. Not
        while a program handed over loads. */
    void getStateInformation (juce::MemoryBlock& destination) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destination) override;

    /** Restores a chunk. Untrusted: anything but a well-formed chunk of this
        product (a null pointer or a size of 0 or less included) changes nothing.
        An accepted chunk's latency is announced at once (while released, before
        the first prepareToPlay or after releaseResources, the processor is reset
        to take the settings, so that a host reading the latency before its next
        prepare reads the loaded settings'), and a VST 2.4 host is asked to read
        the parameter values again. Starts the 200 ms hold-off of program changes
        in any case, and drops a program handed over and not yet loaded. */
    void setStateInformation (const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

    /** Writes the whole chunk to out in one write. */
    void writeStateChunk (juce::OutputStream& out);

    /** Reads a chunk from in's position; true when it was accepted and applied. */
    bool readStateChunk (juce::InputStream& in);

    /** Reads what follows the header: checks the processor state and the name
        that follows it, and only when both are sound applies them. An unknown
        8-byte tag, no tag or a partial one (1 to 7 bytes) keeps the current name.
        False, changing nothing, for a damaged state or a name whose length does
        not fit. */
    virtual bool readStateBody (std::shared_ptr<files::BinaryInputStream> in, int version);

    //==============================================================================
    // Settings file and translations (ProcessorWrapperSettings.cpp). Message
    // thread. The settings file is the user application-data folder,
    // platform::makerName, the suite's application name and ".prop"
    // (Kelvora.prop); see SettingsFile for what an unreadable one gets.

    /** (settings-file key, property id) pairs of persistent properties. */
    using PersistentProperties = std::vector<std::pair<std::string, std::int32_t>>;

    /** The settings-file key of the chosen UI language. */
    static constexpr const char* uiLanguageKey = "UI-Language";

    /** How long after a change the settings file is written, in milliseconds. */
    static constexpr int settingsSavingDelayMs = 3000;

    /** Translation files of more bytes than this are refused, as are those that
        are no regular files (a FIFO, a device). Their text is UTF-8, or UTF-16
        after its byte-order mark; invalid sequences become U+FFFD. */
    static constexpr juce::int64 maxTranslationFileBytes = 4 * 1024 * 1024;

    /** Stores an element of the listed properties the container holds (child
        element per key, its "val" the value's text form) under key. */
    void storeSettingsElement (const juce::String& elementName, const juce::String& key,
                               const PropertyContainer& container, const PersistentProperties& list);

    /** Applies the element stored under key to the listed properties of the
        container, with notification; a value that is missing from the list or fails
        to parse is skipped, the others still apply. */
    void applySettingsElement (const juce::String& key, PropertyContainer& container, const PersistentProperties& list);

    /** The translation file of name and language code: the common application-data
        folder, platform::makerName, name with ":" made blanks, "Localization", and
        name without blanks and ":", "_", the code and ".loc". */
    static juce::File getTranslationFile (const juce::String& name, const juce::String& languageCode);

    /** The translation hook: the text through JUCE's current mappings. */
    static std::string translateText (const std::string& text);

    //==============================================================================
    // Editor (ProcessorWrapperEditor.cpp). Message thread; allocates; reaches the
    // settings file.

    /** Whether the processor makes an editor. */
    bool hasEditor() const override;

    /** Makes the shared theme the desktop's default look, then the processor's
        editor with its stored UI settings applied, framed in a
        ProcessorEditorWrapper that the caller owns; null when the processor makes
        none. */
    juce::AudioProcessorEditor* createEditor() override;

    /** Stores ui's persistent properties as "UI-SETTINGS" under the processor
        name with blanks made "-" and "-Settings" (Brink-Settings). */
    void saveUiSettings (audio::ProcessorUI& ui);

    /** Applies what saveUiSettings stored to ui's properties, with notification;
        a value that fails to apply is skipped. */
    void loadUiSettings (audio::ProcessorUI& ui);

    //==============================================================================
    // VST 2.4 hooks (ProcessorWrapperVst2.cpp). Message thread.

    /** 1 for exactly "wantsChannelCountNotifications", else 0. */
    juce::pointer_sized_int handleVstPluginCanDo (juce::int32 index, juce::pointer_sized_int value, void* text,
                                                  float opt) override;
    /** 0. */
    juce::pointer_sized_int handleVstManufacturerSpecific (juce::int32 index, juce::pointer_sized_int value,
                                                           void* pointer, float opt) override;

    /** JUCE's VST 2.4 wrapper passes the host's UTF-8 program name on one byte per
        character; this reads such a text back as UTF-8 (unchanged when it is not
        one). Allocates. */
    static juce::String utf8FromByteCharacters (const juce::String& text);

private:
    // Identity and lifecycle.
    void createParameterWrappers();

    // Blocks and latency.
    void processBlockInternal (juce::AudioBuffer<float>& buffer, bool bypass);
    void silenceAfterFailure (juce::AudioBuffer<float>& buffer, const char* message);
    void catchUpWithLatencyChanges();
    void noteLatencyChange();
    void tellHostLatency();
    const std::vector<audio::Signal<float>>& processBuses (juce::AudioBuffer<float>& buffer, bool bypass);
    void releaseBusSignals() noexcept;
    void copyOutputsToBuffer (juce::AudioBuffer<float>& buffer, const std::vector<audio::Signal<float>>& outputs);
    void setSingleChannelFormats (const audio::SignalFormat& input, const audio::SignalFormat& output);
    void prepareBuses();
    void restartOutputs (std::int32_t blockDelay);

    // Programs and state.
    ProcessorSettingsManager* getSettingsManager() const;
    bool applyHostProgram (int index);
    void loadHandedOverProgram();
    void noteHostEdit (std::int32_t index, const void* sender);
    void changeSettingsForHost (const std::function<void()>& change);
    void takeLoadedSettings();
    void tellHostOfLoadedSettings (bool programChanged);

    // Settings file and translations.
    juce::String getSettingsApplicationName() const;
    std::unique_ptr<SettingsFile> createPropertiesFile() const;
    juce::String getSettingsKey (const char* suffix) const;
    PersistentProperties getPersistentProperties() const;
    void saveProcessorSettings();
    void loadProcessorSettings();
    juce::String getStoredLanguageCode() const;
    void initialiseLanguage();

    std::unique_ptr<SettingsFile> settingsFile;
    juce::String productName;
    std::int32_t productCode = brinkProductCode;
    juce::String suiteName;
    std::int32_t majorVersion = 0;
    juce::String version;
    SharedTheme sharedTheme { getName() };
    /** Read by program changes on any thread. */
    std::atomic<std::uint32_t> lastStateLoadTime { 0 };
    /** The latency the host was told last; written by whichever thread told it. */
    std::atomic<std::int32_t> reportedLatency { 0 };
    std::atomic_flag latencyTelling = ATOMIC_FLAG_INIT;
    std::atomic<bool> latencyToTell { false };
    /** The output queues' block delay, for changes announced on other threads. */
    std::atomic<std::int32_t> alignedBlockDelay { 0 };
    /** The block delay the last change since the last block began asked for, when
        it differed from the queues'; noBlockDelayAsked when none did. */
    static constexpr std::int32_t noBlockDelayAsked = -1;
    std::atomic<std::int32_t> askedBlockDelay { noBlockDelayAsked };
    /** Between prepareToPlay and releaseResources, when blocks may run. */
    std::atomic<bool> prepared { false };
    /** The thread that ran the last block. */
    std::atomic<std::thread::id> blockThread {};
    /** Held by the host's state and program calls and by the load of a program
        handed over; the thread holding it, which tells the host afterwards. */
    std::mutex hostSettingsMutex;
    std::atomic<std::thread::id> hostSettingsChanger {};
    std::shared_ptr<audio::BaseAudioProcessor> processor;
    OutputAligner outputAligner;
    // One signal per bus for the block being processed; the lists keep their
    // capacity, so a block allocates no list.
    std::vector<audio::Signal<float>> busInputs;
    std::vector<audio::Signal<float>> busOutputs;
    std::map<std::int32_t, ParameterWrapper*> parameterWrappers;
    MillisecondCounter millisecondCounter = juce::Time::getMillisecondCounter;
    /** By parameter index: a host edit came after the program handed over. */
    std::vector<std::atomic<bool>> hostEditedSinceHandOver;
    // Last, so that it stops before anything it loads into goes.
    ProgramHandoff programHandoff { [this] { loadHandedOverProgram(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessorWrapper)
};

} // namespace rimo
