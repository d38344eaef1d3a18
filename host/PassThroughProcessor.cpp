/*
 * A minimal JUCE processor: fixed stereo buses declared in the constructor, audio left in place,
 * and no editor, parameters, MIDI or real programs. Its only state is a MemoryBlock that
 * setStateInformation fills and getStateInformation copies out, so a host's save and restore round
 * trip can be compared byte for byte.
 */
#include "host/PassThroughProcessor.h"

namespace rimo
{

PassThroughProcessor::PassThroughProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

const juce::String PassThroughProcessor::getName() const
{
    return "Rimo Digital Brink";
}

void PassThroughProcessor::prepareToPlay (double, int)
{
}

void PassThroughProcessor::releaseResources()
{
}

bool PassThroughProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& input = layouts.getMainInputChannelSet();
    // Both main sets must be equal and either mono or stereo. A mono input with a stereo output is
    // therefore rejected.
    return input == layouts.getMainOutputChannelSet()
        && (input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo());
}

void PassThroughProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // JUCE passes one buffer for input and output. Channels above the input count can hold
    // leftover data, so they are zeroed for the whole block.
    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

double PassThroughProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool PassThroughProcessor::acceptsMidi() const
{
    return false;
}

bool PassThroughProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorEditor* PassThroughProcessor::createEditor()
{
    return nullptr;
}

bool PassThroughProcessor::hasEditor() const
{
    return false;
}

int PassThroughProcessor::getNumPrograms()
{
    // JUCE expects at least one program, even when there is nothing to choose.
    return 1;
}

int PassThroughProcessor::getCurrentProgram()
{
    return 0;
}

void PassThroughProcessor::setCurrentProgram (int)
{
}

const juce::String PassThroughProcessor::getProgramName (int)
{
    return {};
}

void PassThroughProcessor::changeProgramName (int, const juce::String&)
{
}

void PassThroughProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    destination = state;
}

void PassThroughProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A null pointer stores zero bytes and a negative size counts as 0. In both cases the state
    // ends up empty.
    state.replaceAll (data, data != nullptr ? (size_t) juce::jmax (0, sizeInBytes) : 0);
}

} // namespace rimo
