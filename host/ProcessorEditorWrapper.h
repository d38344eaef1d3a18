#pragma once

#include "framework/processor/BaseAudioProcessor.h"
#include "gui/editorbase/ProcessorUI.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

namespace rimo
{

class ProcessorWrapper;

/** The editor the host embeds: a frame around the processor's own ProcessorUI that
    follows its size both ways, lets the host resize it within the UI's limits
    while the UI is resizable, answers the host's parameter-control queries
    through it, and applies the rules of hosts that scale plug-in windows
    themselves (HostEditorRules). Keeps the processor alive while the editor is
    open; its stored UI settings are written back when it closes.

    Message thread only; construction and destruction allocate and reach the
    settings file. */
class ProcessorEditorWrapper : public juce::AudioProcessorEditor,
                               public juce::ComponentListener
{
public:
    /** Takes ui, shows the tooltip window when its "EnableTooltips" is on, brings
        every control up to date, applies the host's rules and takes ui's size. */
    ProcessorEditorWrapper (std::unique_ptr<audio::ProcessorUI> ui, ProcessorWrapper& processorWrapper);

    /** Stores ui's persistent properties in the settings file, then deletes ui
        before letting go of the processor. */
    ~ProcessorEditorWrapper() override;

    /** The framed editor. */
    audio::ProcessorUI& getUI() const noexcept { return *ui; }

    /** Nothing: the UI covers the whole editor. */
    void paint (juce::Graphics& g) override;

    /** The UI takes the wrapper's size where it is. */
    void resized() override;

    /** The host's queries, answered by the UI. */
    void setControlHighlight (ParameterControlHighlightInfo highlight) override;
    int getControlParameterIndex (juce::Component& control) override;

    /** The host's scale, from the format layer, which passes one once it holds
        the editor and whenever the host's changes. Where a host rule scales the
        editor (HostEditorRules::getEditorScaleFactor), the rule's scale stays. */
    void setScaleFactor (float newScale) override;

    /** The wrapper takes the UI's size when the UI was resized. */
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

private:
    void applyHostRules();

    ProcessorWrapper& processorWrapper;
    // Declared before ui, so the processor outlives the editor that points to it.
    std::shared_ptr<audio::BaseAudioProcessor> processor;
    std::unique_ptr<audio::ProcessorUI> ui;
    std::optional<float> hostRuleScale;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessorEditorWrapper)
};

} // namespace rimo
