/*
 * Hosts a processor's own UI component inside a JUCE editor and keeps the two the same size. The
 * editor follows the UI through a component listener, and resized passes the editor's size back to
 * the UI. The constructor applies the host rules before the first setSize. The destructor saves
 * the UI settings through the wrapper, then detaches the listener and the constrainer before
 * releasing the UI and the processor.
 */
#include "host/ProcessorEditorWrapper.h"

#include "host/HostEditorRules.h"
#include "host/ProcessorWrapper.h"

#include <iostream>
#include <utility>

namespace rimo
{

ProcessorEditorWrapper::ProcessorEditorWrapper (std::unique_ptr<audio::ProcessorUI> editor, ProcessorWrapper& wrapper)
    : juce::AudioProcessorEditor (wrapper),
      processorWrapper (wrapper),
      processor (wrapper.getProcessor()),
      ui (std::move (editor))
{
    // Re-applying a stored true makes the tooltip window; false leaves none.
    if (ui->getProperty<bool> (audio::ProcessorUI::enableTooltipsPropertyId, false))
        ui->setProperty (audio::ProcessorUI::enableTooltipsPropertyId, Variant (true), true);
    // Loads the processor's current values into the UI before it is shown.
    ui->updateFromProcessor();

    addAndMakeVisible (*ui);
    applyHostRules();
    ui->addComponentListener (this);
    // The editor takes the UI's size. resized then sets the UI to the size it already has, so the
    // listener does not resize the editor again.
    setSize (ui->getWidth(), ui->getHeight());
}

ProcessorEditorWrapper::~ProcessorEditorWrapper()
{
    try
    {
        // Saved while the UI still exists, since the settings are read from it.
        processorWrapper.saveUiSettings (*ui);
    }
    catch (const std::exception& e)
    {
        // The host is closing the editor; the settings stay as they were.
        std::cerr << e.what() << '\n';
    }

    ui->removeComponentListener (this);
    // The constrainer belongs to the UI, so it is detached before the UI is destroyed.
    setConstrainer (nullptr);
    ui.reset();
    processor.reset();
}

void ProcessorEditorWrapper::applyHostRules()
{
    if (! HostEditorRules::isEditorResizable())
        ui->setResizable (false);

    // Hosts ask the editor, not the UI, whether and how far they may resize it.
    if (ui->isResizable())
    {
        setConstrainer (&ui->getConstrainer());
        setResizable (true, false);
    }

    hostRuleScale = HostEditorRules::getEditorScaleFactor();
    if (hostRuleScale.has_value())
        juce::AudioProcessorEditor::setScaleFactor (*hostRuleScale);
}

void ProcessorEditorWrapper::setScaleFactor (float newScale)
{
    // A scale set by the host rules overrides any scale the host asks for later; without one the
    // host's value is used.
    juce::AudioProcessorEditor::setScaleFactor (hostRuleScale.value_or (newScale));
}

void ProcessorEditorWrapper::paint (juce::Graphics&)
{
}

void ProcessorEditorWrapper::resized()
{
    ui->setSize (getWidth(), getHeight());
}

void ProcessorEditorWrapper::setControlHighlight (ParameterControlHighlightInfo highlight)
{
    ui->setControlHighlight (highlight.parameterIndex, highlight.isHighlighted, highlight.suggestedColour);
}

int ProcessorEditorWrapper::getControlParameterIndex (juce::Component& control)
{
    return ui->getControlParameterIndex (&control);
}

void ProcessorEditorWrapper::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // Only size changes of the UI itself are mirrored; moves and other components are ignored.
    if (&component == ui.get() && wasResized)
        setSize (ui->getWidth(), ui->getHeight());
}

} // namespace rimo
