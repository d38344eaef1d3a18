#pragma once

#include "framework/processor/BaseAudioWriter.h"
#include "framework/representations/BasePropertyRepresentation.h"
#include "framework/signals/Signal.h"
#include "framework/signals/SignalFifo.h"
#include "framework/signals/SignalFormat.h"
#include "framework/values/PropertyContainer.h"
#include "gui/editorbase/DockableComponent.h"
#include "gui/editorbase/IconButton.h"
#include "gui/properties/PropertyEditor.h"
#include "gui/properties/PropertyPageComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace rimo::editor
{

/** The base of every analysis view. A processor writes blocks to it on the audio
    thread while it processes; the analyser queues them (sharing their storage) and
    its 40 ms timer on the message thread cuts the queue into hops of a fiftieth of
    the sample rate and hands each hop to analyse.

    A settings button (a wrench) in the bottom-left corner opens the settings in a
    dialog; it shows only while the analyser has settings.

    Idle: while the last analysis found nothing to show, silent blocks are dropped;
    the first block that is not silent is queued again.

    Threads: write on the audio thread (it takes the analyser's lock for the queue
    only, never during an analysis); everything else on the message thread. Lock
    order: the writing processor's mutex, then the analyser's lock, then whatever a
    subclass locks inside analyse. */
class BaseAnalyzer : public audio::BaseAudioWriter,
                     public PropertyContainer::Listener,
                     public gui::DockableComponent,
                     public juce::Timer,
                     public gui::PropertyPageComponent::Listener,
                     public juce::Button::Listener
{
public:
    /** The tempo record setTempoInfo stores; no analyser here reads it. */
    struct TempoInfo
    {
        std::int64_t reserved = 0;
        double tempo = 120.0;
        std::int32_t beatsPerBar = 4;
        std::int64_t samplePosition = 0;
    };

    /** Period of the analysis timer. */
    static constexpr int timerIntervalMs = 40;

    /** A block at or below this overall RMS level is silent. */
    static constexpr double silenceLevel = 1e-10;

    /** The line written to the standard error stream once per queue overflow. */
    static constexpr const char* overflowMessage = "Analyzer queue overflow occurred";

    /** Side and inset of the settings button, at (inset, height - side). */
    static constexpr int settingsButtonSide = 28;
    static constexpr int settingsButtonInset = 4;

    /** Idle, unprepared, the timer started, an empty title, the settings button
        hidden. Message thread; allocates. */
    BaseAnalyzer();
    ~BaseAnalyzer() override;

    /** Queues the block (its storage shared, not copied) unless the analyser is
        unprepared, or idle and the block silent. More than one second of queued
        audio counts as an overflow: the queue is emptied first and the timer
        reports it. Returns the block's sample count. Audio thread; takes the
        analyser's lock briefly; allocates a queue node now and then. */
    std::int32_t write (const audio::Signal<float>& block) override;

    /** write with the caller's silence verdict. Audio thread. */
    void write (const audio::Signal<float>& block, bool silent);

    /** True for a block without storage or samples, or whose overall RMS level over
        every channel is at most silenceLevel. Any thread; does not allocate. */
    static bool isSilent (const audio::Signal<float>& block) noexcept;

    /** Stores the format; hops become the sample rate / 50 samples (ties to even, at
        most the largest int); empties the queue and leaves idle. A rate that is not
        finite and positive leaves the analyser unprepared. Message thread. */
    virtual void prepare (const audio::SignalFormat& format);

    /** Empties the queue and leaves idle. Message thread. */
    virtual void reset();

    /** Stores the record and repaints. Message thread. */
    virtual void setTempoInfo (const TempoInfo& info);

    /** Does nothing here. Message thread. */
    virtual void setHoldPeak (bool hold);

    /** Analyses one hop at the given sample position; false when nothing is left to
        show, which makes the analyser idle. Message thread, from the timer. */
    virtual bool analyse (const audio::Signal<float>& block, std::int64_t position) = 0;

    /** Whether the analyser offers settings (and shows its settings button); false
        here. Message thread. */
    virtual bool hasSettings() const;

    /** The rows of the settings dialog; none here. Message thread; allocates. */
    virtual std::vector<std::shared_ptr<BasePropertyRepresentation>> getPropertyRepresentations() const;

    /** Takes the settings container's values into effect; nothing here. Message
        thread. */
    virtual void applySettings();

    /** Opens the settings in a dialog ("Analyzer Settings") with a row per
        property representation and returns at once; settingsDialogClosed handles
        how it closes. The dialog closes with the analyser. Message thread;
        allocates. */
    void showSettings();

    /** What closing the settings dialog does: with PropertyEditor::applied, apply
        the settings; otherwise nothing. Message thread. */
    void settingsDialogClosed (int result);

    /** The dialog's Apply: applies the settings. */
    void settingsApplied (gui::PropertyPageComponent* page, PropertyContainer* container) override;

    /** The open settings dialog, or null. Message thread. */
    gui::PropertyEditor* getSettingsDialog() const noexcept { return settingsDialog.getComponent(); }

    /** The analyser's settings; the analyser listens to it. Message thread. */
    PropertyContainer& getSettings() noexcept { return settings; }
    const PropertyContainer& getSettings() const noexcept { return settings; }

    /** (key, property id) pairs under which the settings may be stored. Message
        thread. */
    const std::vector<std::pair<std::string, std::int32_t>>& getPersistentKeys() const noexcept { return persistentKeys; }

    /** The last format prepared; empty before. Message thread. */
    const audio::SignalFormat& getFormat() const noexcept { return format; }

    /** Samples per hop; 0 before a format with a sample rate is prepared. Message
        thread. */
    int getBlockSize() const noexcept { return blockSize; }

    /** The prepared sample rate in Hz; 0 before. Message thread. */
    double getSampleRate() const noexcept { return sampleRate; }

    /** Whether written silence is dropped. Message thread; takes the lock. */
    bool isIdle() const;

    /** Samples queued and not yet analysed. Message thread; takes the lock. */
    std::int64_t getNumQueuedSamples() const;

    /** Reports overflows, then analyses every whole hop queued (more than a hop's
        samples must be waiting) and repaints. Message thread. */
    void timerCallback() override;

    /** The button that opens the settings ("Settings"). Message thread. */
    gui::IconButton& getSettingsButton() noexcept { return settingsButton; }

    /** Resets the analyser. */
    void mouseDoubleClick (const juce::MouseEvent& event) override;

    /** Places the settings button. */
    void resized() override;

    /** The settings button opens the settings; other buttons do nothing. */
    void buttonClicked (juce::Button* button) override;

    /** A settings property changed: applySettings. */
    void propertyChanged (std::int32_t id, const Variant& value) override;

protected:
    /** Adds a name under which a settings property may be stored. Message thread;
        allocates. */
    void addPersistentKey (std::string key, std::int32_t id);

    /** Shows the settings button exactly while hasSettings, in the bottom-left
        corner. Message thread. */
    void updateSettingsButton();

private:
    using Lock = std::lock_guard<std::recursive_mutex>;

    std::vector<audio::Signal<float>> takeHops();
    void reportOverflows();

    PropertyContainer settings;
    std::vector<std::pair<std::string, std::int32_t>> persistentKeys;
    gui::IconButton settingsButton;
    std::int64_t analysisPosition = 0;
    TempoInfo tempoInfo;
    mutable std::recursive_mutex lock;
    bool idle = true;
    /** Set by write for a block that is not silent, cleared when the timer takes the
        queued hops: an analysis that finds silence leaves the analyser active when
        louder audio arrived meanwhile. */
    bool activatedSinceTaken = false;
    audio::SignalFormat format;
    double sampleRate = 0.0;
    audio::SignalFifo queue;
    int blockSize = 0;
    int hopSize = 0;
    std::atomic<int> pendingOverflows { 0 };
    juce::Component::SafePointer<gui::PropertyEditor> settingsDialog;
};

} // namespace rimo::editor
